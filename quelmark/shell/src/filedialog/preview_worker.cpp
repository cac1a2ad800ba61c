#include "shell/filedialog/preview_worker.h"

#include <utility>

#include "cadcore/kernel/object.h"
#include "cadcore/operation/operation.h"

namespace {

// The program's colour table as it is now; every preview reads from such a
// copy, so that the colours one file takes do not carry into the next.
std::vector<long> SharedColours() {
  if (m_lIcolor_List == nullptr) return std::vector<long>(kColorTableSize, 0);
  return std::vector<long>(m_lIcolor_List, m_lIcolor_List + kColorTableSize);
}

}  // namespace

CPreviewWorker::CPreviewWorker(const CFileModule& tables, PreviewReader reader, Done done)
    : module_(tables), reader_(std::move(reader)), done_(std::move(done)) {
  // The context is made here, and is the worker's alone from then on; the
  // caller's thread keeps its own active context.
  Dw_Operation* const before = g_active_operation;
  op_ = std::make_unique<Dw_Operation>();
  op_->init(nullptr, "preview");
  g_active_operation = before;
  module_.SetOperation(nullptr);
  module_.UsePrivateColours(SharedColours().data());
  thread_ = std::thread([this] { Run(); });
}

CPreviewWorker::~CPreviewWorker() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
    pending_.reset();
    Abort();
  }
  wake_.notify_all();
  thread_.join();
  Dw_Operation* const before = g_active_operation;
  op_.reset();
  g_active_operation = before;
}

void CPreviewWorker::Abort() {
  std::atomic_ref<bool>(abort_).store(true, std::memory_order_relaxed);
}

void CPreviewWorker::Request(const std::filesystem::path& path, const PreviewSettings& settings,
                             int width, int height) {
  {
    std::lock_guard lock(mutex_);
    pending_ = Job{path, settings, width, height, SharedColours()};
    busy_ = true;
    Abort();
  }
  wake_.notify_all();
}

void CPreviewWorker::StopAndWait() {
  std::unique_lock lock(mutex_);
  pending_.reset();
  Abort();
  // A request the worker has not taken yet is simply dropped.
  if (!working_) busy_ = false;
  idle_.wait(lock, [this] { return !busy_.load(); });
}

std::optional<PreviewFrame> CPreviewWorker::TakeFrame() {
  std::lock_guard lock(mutex_);
  return std::exchange(frame_, std::nullopt);
}

void CPreviewWorker::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return quit_ || pending_.has_value(); });
    if (quit_) break;
    Job job = std::move(*pending_);
    pending_.reset();
    working_ = true;
    std::atomic_ref<bool>(abort_).store(false, std::memory_order_relaxed);
    lock.unlock();
    module_.UsePrivateColours(job.colours.data());
    int const now = ++running_;
    int most = most_at_once_.load();
    while (now > most && !most_at_once_.compare_exchange_weak(most, now)) {
    }
    PreviewFrame frame;
    bool const drawn = RenderPreview(module_, *op_, reader_, job.path, job.settings, job.width,
                                     job.height, abort_, frame);
    --running_;
    lock.lock();
    working_ = false;
    // A run stopped by a newer request shows nothing; the newer one follows.
    if (drawn && !pending_.has_value() && !quit_) {
      frame_ = std::move(frame);
      ++finished_;
      lock.unlock();
      if (done_) done_();
      lock.lock();
    }
    if (!pending_.has_value()) {
      busy_ = false;
      idle_.notify_all();
    }
  }
  busy_ = false;
  idle_.notify_all();
}
