/*
 * Gives the job-file tests a fresh Dw_Operation bound to the module, helpers that build curves,
 * points, pictures, groups and nested block groups on chosen layers, and thin wrappers around
 * module.SaveQmk and module.ReadQmk plus raw byte reading and writing. After a save and an open,
 * Describe, DrawingText, ModuleText, Leads and ConfigText turn the drawing, the layer tables and
 * the config file into text, so two states compare as plain strings. Doubles are written as their
 * bit patterns, so only an exact round trip matches. NewDrawing must run before entities are
 * added, and it releases the previous drawing first.
 */
#include "job_file_fixture.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include "old_job_writer.h"
#include "preset_layer_tables.h"
#include "platform/files/files.h"

// Points the program folder at folder_ for the test's whole life; the destructor puts back an
// empty override.
JobFileTest::JobFileTest() {
  platform::SetProgramFolderOverride(folder_.path());
  LoadPresetLayerTables(module);
  // Every record its own, so that one taken for another shows.
  for (int i = 0; i < kLayerCount; ++i) {
    // Each layer gets its own speeds: layer 3, for example, gets WORKSPEED 103 and BMPVEL 303, so
    // a record read into the wrong slot fails the comparison.
    module.m_vLayInfo[static_cast<std::size_t>(i)].WORKSPEED = 100.0 + i;
    module.m_vBmpLayInfo[static_cast<std::size_t>(i)].BMPVEL = 300.0 + i;
  }
  // Creates the drawing here, so a test body can add entities at once.
  NewDrawing();
}

JobFileTest::~JobFileTest() {
  ReleaseDrawing();
  platform::SetProgramFolderOverride({});
}

// Clears the module's pointer and g_temp_list before the drawing is freed, so neither is left
// pointing into it. Before the first drawing exists, op is null and nothing more is done.
void JobFileTest::ReleaseDrawing() {
  module.m_pOperation = nullptr;
  g_temp_list.clear();
  if (op == nullptr) return;
  // Containers free their members only while their drawing is the active one.
  g_active_operation = op.get();
  op.reset();
}

void JobFileTest::NewDrawing() {
  // vTemplateObj holds entity pointers into the old drawing, so it is emptied before that drawing
  // goes.
  module.m_ArrayLayout.vTemplateObj.clear();
  ReleaseDrawing();
  op = std::make_unique<Dw_Operation>();
  op->init(nullptr, "job file test");
  module.m_pOperation = op.get();
  g_active_operation = op.get();
}

// A bitmap layer leaves the vector record's mode as it is. The used-layer entry gets mode 0 for
// bitmap and 1 otherwise; Use(5, kLayerModeBitmap), for example, appends {5, 0, true}.
void JobFileTest::Use(int layer, int mode) {
  if (mode != kLayerModeBitmap) module.m_vLayInfo[static_cast<std::size_t>(layer)].mode = mode;
  module.m_vUsedLay.emplace_back(layer, mode == kLayerModeBitmap ? 0 : 1, true);
}

// Returns a curve not yet in any list; the caller adds it to the drawing or to a container. A
// nonzero flag also sets display width 2, and a zero flag sets width 0.
Dw_Lines* JobFileTest::Curve(int layer, std::vector<Gk_Pt> points, std::uint8_t flag) {
  auto* l = new Dw_Lines();
  l->init(static_cast<int>(points.size()), points.data());
  l->obj_flag(flag);
  l->general().display_width(flag != 0 ? 2 : 0);
  l->build_draw();
  module.SetColor_one(layer, l);
  return l;
}

Gk_Pt_List JobFileTest::ListOf(std::initializer_list<Gk_Pt> points) {
  Gk_Pt_List list;
  for (const Gk_Pt& p : points) list.add_tail(p);
  return list;
}

// Same as Curve, but the curve goes straight into the active drawing.
Dw_Lines* JobFileTest::AddCurve(int layer, std::vector<Gk_Pt> points, std::uint8_t flag) {
  Dw_Lines* l = Curve(layer, std::move(points), flag);
  op->drawing()->add_object(l);
  return l;
}

Dw_Point* JobFileTest::AddPoint(int layer, Gk_Pt at) {
  auto* p = new Dw_Point(at);
  p->point_type(1);
  p->size(2.0);
  p->build_draw();
  module.SetColor_one(layer, p);
  op->drawing()->add_object(p);
  return p;
}

// Fills the picture from a seeded linear congruential sequence, so the same seed always gives the
// same pixels. At 8 bits or fewer, each pixel is a palette index taken from bits 16 and up, modulo
// 2^bpp (0 or 1 at 1 bpp). Above 8 bits, the low 24 bits become the colour.
std::unique_ptr<CxImage> JobFileTest::Pixels(int bpp, int width, int height, int seed) {
  auto image = std::make_unique<CxImage>();
  image->Create(static_cast<DWORD>(width), static_cast<DWORD>(height), static_cast<DWORD>(bpp));
  unsigned v = static_cast<unsigned>(seed) * 2654435761u + 1;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      v = v * 1103515245u + 12345u;
      if (bpp <= 8)
        image->SetPixelIndex(x, y, static_cast<BYTE>((v >> 16) % (1u << bpp)));
      else
        image->SetPixelColor(x, y, static_cast<COLORREF>(v & 0xFFFFFF));
    }
  return image;
}

// The seed layer*31+bpp makes each picture's pixels differ. The size is half the pixel width and a
// quarter of the pixel height: an 8 bpp 21 x 15 picture is 10.5 by 3.75.
Dw_Image* JobFileTest::AddPicture(int layer, int bpp, int width, int height, Gk_Pt centre) {
  auto* p = new Dw_Image();
  p->image(Pixels(bpp, width, height, layer * 31 + bpp).release());
  p->center(centre);
  p->width(width * 0.5);
  p->height(height * 0.25);
  p->build_draw();
  module.SetColor_one(layer, p);
  op->drawing()->add_object(p);
  return p;
}

// Member i sits at x = layer*10+i, so groups on different layers do not overlap. The flag goes on
// every member and on the group; outline goes into flag1, and fill follows module.m_bGroupFill.
Dw_Group* JobFileTest::AddGroup(int layer, int members, std::uint8_t flag, bool outline) {
  auto* g = new Dw_Group(nullptr, nullptr);
  for (int i = 0; i < members; ++i) {
    const double d = layer * 10.0 + i;
    g->object_list().add(Curve(layer, {Gk_Pt(d, 0, 0), Gk_Pt(d, 5, 0), Gk_Pt(d + 3, 5, 0)}, flag));
  }
  g->obj_flag(flag);
  g->flag1(outline ? 1 : 0);
  g->FillDisplay(module.m_bGroupFill);
  module.SetColor_one(layer, g);
  g->build_draw();
  op->drawing()->add_object(g);
  return g;
}

// Puts each kind of entity on each layer mode into one drawing, with tags, flags, user slots, a
// three-level block group and array settings all set away from their defaults.
void JobFileTest::BuildMixedDrawing() {
  m_lIcolor_List[20] = 0x123456;
  module.m_bGroupFill = true;
  Use(5, kLayerModeBitmap);
  Use(3, kLayerModeCut);
  Use(9, kLayerModeCutAfterEngrave);
  Use(7, kLayerModeDot);
  Use(10, kLayerModeEngrave);
  Use(20, kLayerModeCut);
  int picture = 0;
  for (int bpp : {1, 4, 8, 24}) {
    Dw_Image* p = AddPicture(5, bpp, 13 + bpp, 7 + bpp, Gk_Pt(bpp * 10.0, -2.5, 0));
    p->obj_tag(0x7A7A0000 + picture);
    p->obj_flag(static_cast<std::uint8_t>(picture));
    // Picture 2's slot 10, for example, holds 2010, so a slot swapped between pictures or slots
    // shows.
    for (int slot : {0, 2, 10, 12}) p->user_data()[slot] = 1000 * picture + slot;
    ++picture;
  }
  std::int32_t id = kFirstCurveId;
  for (int i = 0; i < 4; ++i) {
    const double d = i + 0.1;
    // Huge values, the smallest subnormal, -0.0 and 1/3 match after an open only if the file keeps
    // each double bit for bit. Curves 0 to 2 go on layer 3 and curve 3 on layer 7, and their flags
    // alternate 0 and 1.
    Dw_Lines* c = AddCurve(i < 3 ? 3 : 7, {Gk_Pt(d, 1e300, -0.0), Gk_Pt(-d, 4.9e-324, 1.0 / 3.0),
                                           Gk_Pt(d * 3, 2, 0)},
                           static_cast<std::uint8_t>(i % 2));
    c->obj_tag(id++);
    for (int slot : {0, 2, 6, 7, 8, 12}) c->user_data()[slot] = 100 * i + slot;
  }
  Dw_Point* point = AddPoint(3, Gk_Pt(7, 8, 9));
  point->obj_tag(id++);
  point->user_data()[6] = 4;
  point->user_data()[7] = 0;
  point->user_data()[8] = 0;  // the template cell of array group 4
  AddCurve(20, {Gk_Pt(0, 0, 0), Gk_Pt(1, 1, 0)})->obj_tag(id++);
  AddGroup(9, 3, 1, true);
  AddGroup(9, 2, 0, true);
  AddGroup(10, 2, 1, false);

  auto hide = [](Dw_Drawable* e) {
    e->flag(Dw_Drawable::kHidden);
    return e;
  };
  // inner sits inside middle, which sits inside block, giving block groups three levels deep.
  auto* inner = new Dw_BlockNew();
  inner->object_list().add(hide(Curve(3, {Gk_Pt(1, 1, 0), Gk_Pt(2, 2, 0)}, 1)));
  inner->obj_flag(3);
  auto* middle = new Dw_BlockNew();
  middle->object_list().add(hide(inner));
  inner->build_draw();
  middle->build_draw();
  auto* block = new Dw_BlockNew();
  block->obj_flag(1);
  block->user_data()[6] = 8;
  block->user_data()[7] = 0;
  block->user_data()[8] = 0;
  auto* member_picture = new Dw_Image();
  member_picture->image(Pixels(8, 5, 4, 99).release());
  member_picture->center(Gk_Pt(-1, -2, 0));
  member_picture->width(3);
  member_picture->height(2);
  member_picture->obj_flag(1);
  member_picture->user_data()[12] = 77;
  member_picture->build_draw();
  module.SetColor_one(5, member_picture);
  block->object_list().add(hide(member_picture));
  auto* member_group = new Dw_Group(nullptr, nullptr);
  for (int i = 0; i < 2; ++i) {
    Dw_Lines* m = Curve(10, {Gk_Pt(i, 0, 0), Gk_Pt(i, 3, 0)}, 1);
    m->user_data()[12] = 50 + i;
    member_group->object_list().add(m);
  }
  member_group->obj_flag(1);
  member_group->FillDisplay(true);
  module.SetColor_one(10, member_group);
  member_group->build_draw();
  block->object_list().add(hide(member_group));
  Dw_Lines* member_curve = Curve(3, {Gk_Pt(4, 4, 0), Gk_Pt(5, 5, 0), Gk_Pt(6, 4, 0)}, 0);
  for (int slot : {6, 7, 8, 12}) member_curve->user_data()[slot] = 60 + slot;
  block->object_list().add(hide(member_curve));
  auto* member_point = new Dw_Point(Gk_Pt(0.5, 0.25, 0));
  member_point->point_type(2);
  member_point->size(4.0);
  member_point->build_draw();
  module.SetColor_one(7, member_point);
  block->object_list().add(hide(member_point));
  block->object_list().add(hide(middle));
  block->build_draw();
  // The block group itself is set to layer -1.
  block->SetColor(-1, false);
  op->drawing()->add_object(block);

  // The fields follow declaration order, as ModuleText prints them: rows 2, columns 3, then row
  // gap, column gap, row shift and column shift.
  module.m_iFileHead = {2, 3, 1.25, 2.5, 0.5, 0.75};
  module.m_iArrayRows = 4;
  module.m_iArrayCols = 5;
  ArrayLayout& a = module.m_ArrayLayout;
  a.dCellHeight = 21;
  a.dCellWidth = 22;
  a.dRowGap = 1;
  a.dColGap = 2;
  a.dRowShift = 3;
  a.dColShift = 4;
  a.dTableWidth = 900;
  a.dTableHeight = 600;
  a.iStartCorner = kStartTopLeft;
  a.dEvenRowGap = 5;
  a.dEvenColGap = 6;
  a.bMirrorXV = true;
  a.bMirrorYH = true;
}

long JobFileTest::Save(const std::filesystem::path& path, bool keep_order) {
  return module.SaveQmk(path, keep_order);
}

// The abort flag is dropped. The order flag reaches the caller only when a pointer is given. The
// tests take 1 as read and -1 as refused.
long JobFileTest::Open(const std::filesystem::path& path, bool keep_colours, bool* order) {
  bool o = false, abort = false;
  const long r = module.ReadQmk(path, o, abort, keep_colours);
  if (order != nullptr) *order = o;
  return r;
}

// A missing or unreadable file yields an empty vector.
std::vector<std::uint8_t> JobFileTest::Bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void JobFileTest::WriteBytes(const std::filesystem::path& path,
                             const std::vector<std::uint8_t>& b) {
  // trunc makes the file hold exactly these bytes, with nothing left from a longer earlier file.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

std::vector<Dw_Drawable*> JobFileTest::Entities() const {
  std::vector<Dw_Drawable*> out;
  // Walks the drawing's list from head to tail, in stored order.
  for (Dw_Object* o = op->drawing()->object_list().get_head(); o != nullptr; o = o->next())
    out.push_back(static_cast<Dw_Drawable*>(o));
  return out;
}

namespace {

// Hex of the raw bits, so 0.0 and -0.0 give different text.
std::string Bits(double v) {
  std::ostringstream o;
  o << std::hex << std::bit_cast<std::uint64_t>(v);
  return o.str();
}

std::string PointText(const Gk_Pt& p) {
  return Bits(p.x()) + "," + Bits(p.y()) + "," + Bits(p.z());
}

// The record's bytes, joined by dots, then dReserved as bits.
std::string RecordText(const LayerInfo& r) {
  const auto bytes = old_job::RecordBytes(r);
  std::ostringstream o;
  for (std::uint8_t b : bytes) o << static_cast<int>(b) << '.';
  o << Bits(r.dReserved);
  return o.str();
}

}  // namespace

// One bracketed line: the shared fields, all 13 user slots, then the fields of the entity's kind.
// Containers recurse in list order, so a block group's text covers every nested member, and a
// picture's text covers every DIB byte.
std::string JobFileTest::Describe(Dw_Drawable& e) {
  std::ostringstream o;
  o << "[id " << e.object_id() << " layer " << e.GetColor() << " tag " << e.obj_tag() << " flag "
    << static_cast<int>(e.obj_flag()) << " colour " << e.general().display_color() << " width "
    << e.general().display_width() << " shown " << e.flag() << " slots";
  for (int i = 0; i < 13; ++i) o << ' ' << e.user_value(i);
  switch (e.object_id()) {
    case Dw_Object::kLines: {
      auto& l = static_cast<Dw_Lines&>(e);
      o << " points";
      for (int i = 0; i < l.count(); ++i) o << ' ' << PointText(l.points()[i]);
      break;
    }
    case Dw_Object::kPoint: {
      auto& p = static_cast<Dw_Point&>(e);
      o << " at " << PointText(p.point()) << " style " << p.point_type() << " size " << p.size();
      break;
    }
    case Dw_Object::kImage: {
      auto& p = static_cast<Dw_Image&>(e);
      o << " centre " << PointText(p.center()) << " size " << Bits(p.width()) << 'x'
        << Bits(p.height()) << " bpp " << (p.image() ? p.image()->GetBpp() : 0) << " dib";
      const auto* dib = reinterpret_cast<const std::uint8_t*>(p.GetBmpData());
      for (long i = 0; i < p.GetSize(); ++i) o << ' ' << static_cast<int>(dib[i]);
      break;
    }
    case Dw_Object::kGroup:
    case Dw_Object::kBlockNew: {
      auto& c = static_cast<Dw_Container&>(e);
      if (e.object_id() == Dw_Object::kGroup) {
        auto& g = static_cast<Dw_Group&>(e);
        o << " fill " << g.GetFill() << " outline " << static_cast<int>(g.flag1());
      }
      o << " members {";
      for (Gk_Void_Node* n = c.object_list().head(); n != nullptr; n = n->next())
        o << Describe(*static_cast<Dw_Drawable*>(n->entity()));
      o << '}';
      break;
    }
    default:
      break;
  }
  o << ']';
  return o.str();
}

std::string JobFileTest::DrawingText() const {
  std::string text = "drawing:";
  for (Dw_Drawable* e : Entities()) text += Describe(*e) + "\n";
  return text;
}

// Covers both layer tables, the used layers, the file head, the array layout with its template ids
// and object pointers, every layer colour and the group-fill flag.
std::string JobFileTest::ModuleText() const {
  std::ostringstream o;
  o << "vector:";
  for (const LayerInfo& r : module.m_vLayInfo) o << RecordText(r) << '\n';
  o << "bitmap:";
  for (const LayerInfo& r : module.m_vBmpLayInfo) o << RecordText(r) << '\n';
  o << "used:";
  for (const UsedLayer& u : module.m_vUsedLay) o << u.layer << '/' << u.mode << '/' << u.used << ' ';
  const FileHead& h = module.m_iFileHead;
  o << "\nhead " << h.iRows << ' ' << h.iCols << ' ' << Bits(h.dRowGap) << ' ' << Bits(h.dColGap)
    << ' ' << Bits(h.dRowShift) << ' ' << Bits(h.dColShift);
  const ArrayLayout& a = module.m_ArrayLayout;
  o << "\narray " << module.m_iArrayRows << ' ' << module.m_iArrayCols;
  for (double v : {a.dCellHeight, a.dCellWidth, a.dRowGap, a.dColGap, a.dEvenRowGap,
                   a.dEvenColGap, a.dColShift, a.dRowShift, a.dTableWidth, a.dTableHeight})
    o << ' ' << Bits(v);
  o << ' ' << a.iStartCorner << ' ' << a.bMirrorXV << a.bMirrorXH << a.bMirrorYV << a.bMirrorYH;
  o << "\ntemplates";
  for (int id : a.vTemplateId) o << ' ' << id;
  for (Dw_Drawable* e : a.vTemplateObj) o << ' ' << static_cast<const void*>(e);
  o << "\ncolours";
  for (int i = 0; i < kLayerCount; ++i) o << ' ' << module.GetColor_Index(i);
  o << "\ngroup fill " << module.m_bGroupFill << '\n';
  return o.str();
}

namespace {

std::string PointsText(const Gk_Pt_Set& set) {
  std::ostringstream o;
  // Seventeen significant digits are enough to tell any two distinct doubles apart.
  o.precision(17);
  for (int i = 0; i < set.count(); ++i)
    o << '(' << set[i].x() << ' ' << set[i].y() << ' ' << set[i].z() << ')';
  return o.str();
}

bool SamePoints(const Gk_Pt_Set& a, const Gk_Pt_Set& b) {
  // The four-iterator std::equal makes sets of different counts unequal.
  return std::equal(a.points(), a.points() + a.count(), b.points(), b.points() + b.count(),
                    [](const Gk_Pt& p, const Gk_Pt& q) {
                      return p.x() == q.x() && p.y() == q.y() && p.z() == q.z();
                    });
}

}  // namespace

// Keyed by tag, so the squares need distinct tags; an entity with a repeated tag replaces the
// earlier entry. Points are skipped. A geometric entity counts as having leads when its line info
// is nonzero or its lead path differs from its own points.
std::map<int, std::string> JobFileTest::Leads() const {
  std::map<int, std::string> out;
  for (Dw_Drawable* e : Entities()) {
    auto* g = dynamic_cast<Dw_Geom*>(e);
    if (g == nullptr || e->object_id() == Dw_Object::kPoint) continue;
    if (g->GetLineInfo() != 0 || !SamePoints(g->segment_set(), g->edge_New()))
      out[e->obj_tag()] = "in " + PointsText(g->start_edge()) + " out " +
                          PointsText(g->end_edge()) + " path " + PointsText(g->edge_New());
  }
  return out;
}

std::string JobFileTest::ConfigText() const {
  std::ifstream in(ConfigIni(), std::ios::binary);
  // A missing config file gives a fixed line, so no file and an empty file still compare
  // differently.
  if (!in) return "config: none\n";
  return "config:" + std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace {

// A 32-bit count of micrometres, in mm.
constexpr double kReach = 2147483.647;

// True only when all three coordinates are finite.
bool Finite(const Gk_Pt& p) {
  return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z());
}

// Only the placement and size of pictures and the points of other geometric entities are checked.
// Containers recurse, so a bad member deep inside a block group is reported too.
void UnusableIn(Dw_Drawable& e, std::ostringstream& o) {
  if (auto* image = dynamic_cast<Dw_Image*>(&e)) {
    if (!Finite(image->center()) || !std::isfinite(image->width()) ||
        !std::isfinite(image->height()))
      o << "a picture placed or sized by a value that is not a number\n";
  } else if (auto* curve = dynamic_cast<Dw_Geom*>(&e)) {
    const Gk_Pt_Set& c = curve->segment_set();
    if (!std::all_of(c.points(), c.points() + c.count(), Finite))
      o << "a curve with a point that is not a number\n";
  }
  if (auto* container = dynamic_cast<Dw_Container*>(&e))
    for (Gk_Void_Node* n = container->object_list().head(); n != nullptr; n = n->next())
      UnusableIn(*static_cast<Dw_Drawable*>(n->entity()), o);
}

void UnusableCopies(int rows, int columns, std::ostringstream& o) {
  // Counts below 1 are taken as 1. The product is computed in long long, so 100000 x 100000 cannot
  // overflow before the comparison.
  if (static_cast<long long>(std::max(rows, 1)) * std::max(columns, 1) > kJobMostArrayCopies)
    o << "an array of " << rows << " x " << columns << '\n';
}

}  // namespace

// An empty result means every value fits what a job file can hold.
std::string JobFileTest::Unusable() const {
  std::ostringstream o;
  for (Dw_Drawable* e : Entities()) UnusableIn(*e, o);
  const FileHead& h = module.m_iFileHead;
  const ArrayLayout& a = module.m_ArrayLayout;
  UnusableCopies(h.iRows, h.iCols, o);
  UnusableCopies(module.m_iArrayRows, module.m_iArrayCols, o);
  for (double v : {h.dRowGap, h.dColGap, h.dRowShift, h.dColShift, a.dCellHeight, a.dCellWidth,
                   a.dRowGap, a.dColGap, a.dEvenRowGap, a.dEvenColGap, a.dColShift, a.dRowShift,
                   a.dTableWidth, a.dTableHeight})
    if (!(std::fabs(v) <= kReach)) o << "an array distance of " << v << '\n';
  return o.str();
}
