// Free lists of point nodes. A thread takes nodes from its own list, filled
// in blocks that are never given back (the memory stays for the nodes of
// later lists); a node freed on another thread joins that thread's list.
#include <new>

#include "geomkit/lists/point_list.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kNodesPerBlock = 1024;

struct Free_Node {
  Free_Node* next;
};

union Node_Slot {
  Free_Node free;
  alignas(Gk_Pt_Node) unsigned char bytes[sizeof(Gk_Pt_Node)];
};

// The library is linked, never loaded late: its thread-locals can live in
// the static TLS block, reached without a call.
__attribute__((tls_model("initial-exec"))) thread_local Free_Node* t_free = nullptr;

void fill_free_list() {
  auto* block = static_cast<Node_Slot*>(::operator new(sizeof(Node_Slot) * kNodesPerBlock));
  for (std::size_t i = 0; i < kNodesPerBlock; ++i) {
    block[i].free.next = t_free;
    t_free = &block[i].free;
  }
}

}  // namespace

void* Gk_Pt_Node::operator new(std::size_t size) {
  if (!kPooled || size != sizeof(Gk_Pt_Node)) return ::operator new(size);
  if (t_free == nullptr) fill_free_list();
  Free_Node* node = t_free;
  t_free = node->next;
  return node;
}

void Gk_Pt_Node::operator delete(void* node, std::size_t size) {
  if (node == nullptr) return;
  if (!kPooled || size != sizeof(Gk_Pt_Node)) {
    ::operator delete(node);
    return;
  }
  auto* slot = static_cast<Free_Node*>(node);
  slot->next = t_free;
  t_free = slot;
}
