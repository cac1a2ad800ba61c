// The layer parameter dialog opened from the layer list pane: the checks
// with their messages, the stores of each layout, the same-power keys, the
// layer switch, the regrouping on a mode change and the settings sections.
#include <gmock/gmock.h>

#include <cstring>
#include <filesystem>

#include "cadcore/entities/group.h"
#include "cadcore/undo/undo_redo.h"
#include "layer_dialog_fixture.h"
#include "layers/dialog/layer_param_dlg.h"

namespace {

using layer_dialog_test::LayerDialogTest;
using ::testing::ElementsAre;

// The base fixture sets the machine limits these checks quote: start speed 10, maximum speed 2000,
// S-curve start acceleration 800, maximum acceleration 20000 and bitmap maximum speed 1500.
class LayerParamDialogTest : public LayerDialogTest {};

TEST_F(LayerParamDialogTest, OutOfRangeFieldsAreRefusedWithTheLimitInTheMessage) {
  struct Case {
    const char* name;
    int mode;
    bool sCurve;
    int field;
    const char* text;
    const char* message;  // empty: applied
    // When set, the stored value is compared after the Apply.
    double LayerInfo::*stored = nullptr;
    double value = 0.0;
  };
  // The messages quote the fixture's limits. Speed 5 is below the start speed of 10, and 2500 is
  // above 2000. Acceleration 500 is refused only while the S-curve flag is on. The
  // cut-after-engrave layout uses the bitmap maximum of 1500. Power -0.000005 is accepted and
  // stored as 0.
  const std::vector<Case> cases = {
      {"cut below the start speed", kLayerModeCut, false, 1090, "5",
       "加工速度不能小于起步速度10.00"},
      {"cut above the vendor speed", kLayerModeCut, false, 1090, "2500",
       "加工速度不能大于厂家最大速度2000.00"},
      {"cut acceleration below the S-curve start", kLayerModeCut, true, 1094, "500",
       "输入错误800.00~20000.00"},
      {"cut acceleration without S-curve", kLayerModeCut, false, 1094, "500", ""},
      {"dot distance", kLayerModeDot, false, 1107, "0.4", "输入错误0.5~1000"},
      {"engraving step 0", kLayerModeEngrave, false, 1111, "0", "输入错误0.0001~50"},
      {"engraving step 0.0001", kLayerModeEngrave, false, 1111, "0.0001", "", &LayerInfo::STEP,
       0.0001},
      {"start power above 100", kLayerModeEngrave, false, 1104, "100.000001", "输入错误0~100"},
      {"start power a rounding step below 0", kLayerModeEngrave, false, 1104, "-0.000005", "",
       &LayerInfo::dStLaser1, 0.0},
      {"engraving speed above the vendor's", kLayerModeCutAfterEngrave, false, 1090, "1600",
       "输入错误10.00~1500.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Layer 4's record is reset to values inside every limit each time, so only the typed field
    // can be refused.
    LayerInfo& r = Module().m_vLayInfo[4];
    r.WORKSPEED = r.BMPVEL = 100;
    r.WORKACC = r.BMPACC = 1000;
    r.STEP = 0.1;
    r.dSpacLen = 1;
    r.dStLaser1 = 5;
    Table({{4, c.mode}});
    state_.m_bBsVel = c.sCurve;
    boxes_.Clear();
    bool closed = false;
    HWND focus = nullptr, field = nullptr;
    // The script types and applies. If the dialog stays open, it records the focus and the field's
    // handle before leaving through kExit.
    Open(0, [&](platform::DialogDriver& d) {
      d.Type(c.field, c.text);
      d.Click(IDOK);
      closed = !d.IsOpen();
      if (!closed) {
        focus = ::GetFocus();
        field = d.Control(c.field);
        d.Click(CLayerParamDlg::kExit);
      }
    });
    // The dialog closes exactly in the cases that expect no message.
    EXPECT_EQ(closed, c.message[0] == '\0');
    if (c.message[0] != '\0') {
      EXPECT_THAT(boxes_.Texts(), ElementsAre(c.message));
      EXPECT_EQ(focus, field) << "the refused field has the focus";
    } else {
      EXPECT_TRUE(boxes_.Texts().empty());
    }
    if (c.stored != nullptr) { EXPECT_EQ(r.*c.stored, c.value); }
  }
}

// Apply lets go of the selection before it checks the fields; the view
// shows that at once, also when a field is refused and the dialog stays.
TEST_F(LayerParamDialogTest, ARefusedApplyStillShowsTheSelectionGone) {
  Dw_Lines* rect = AddRect(10, 10, 50, 50, 4);
  Table({{4, kLayerModeCut}});
  Open(0, [&](platform::DialogDriver& d) {
    Op().add_entity_to_selection(rect, false);  // as a click on the pane's row does
    // The view is painted and shown to have nothing left to paint, so the update region found
    // after Apply comes from the Apply.
    Paint();
    RECT dirty{};
    ASSERT_FALSE(GetUpdateRect(Window(), &dirty, FALSE));
    d.Type(1090, "2500");
    d.Click(IDOK);
    ASSERT_TRUE(d.IsOpen()) << "refused";
    EXPECT_TRUE(Op().selection().is_empty());
    EXPECT_FALSE(rect->is_selected());
    EXPECT_TRUE(GetUpdateRect(Window(), &dirty, FALSE)) << "the view is to be painted again";
    d.Click(CLayerParamDlg::kExit);
  });
}

TEST_F(LayerParamDialogTest, AMissingSameKeyIsWrittenSetAndLaserTwoTakesLaserOneAtOnce) {
  LayerInfo& r = Module().m_vLayInfo[2];
  r.LASERENERGY = 40;
  r.LASERENERGY1 = 10;
  r.MINLASERENERGY = 12;
  r.MINLASERENERGY1 = 3;
  r.WORKSPEED = 80;
  Table({{2, kLayerModeCut}});
  // Config.ini is removed, so the same-power key is missing when the dialog opens.
  std::filesystem::remove(ConfigIniPath());
  Open(0, [&](platform::DialogDriver& d) {
    // With the key missing, the box starts checked and fields 1099 and 1105 are disabled. On
    // opening, LASERENERGY1 takes LASERENERGY (40) and MINLASERENERGY1 takes MINLASERENERGY (12),
    // before any Apply.
    EXPECT_EQ(d.CheckState(CLayerParamDlg::kSamePower), BST_CHECKED);
    EXPECT_FALSE(d.Enabled(1099));
    EXPECT_FALSE(d.Enabled(1105));
    EXPECT_TRUE(d.Enabled(1595)) << "the cut layout's seal length stays free";
    EXPECT_EQ(d.Text(1099), "40");
    EXPECT_EQ(r.LASERENERGY1, 40.0) << "before any Apply";
    EXPECT_EQ(r.MINLASERENERGY1, 12.0);
    // The edit is dropped by leaving through kExit. Only the same-power key reaches the file, and
    // WORKSPEED stays 80.
    d.Type(1090, "123");
    d.Click(CLayerParamDlg::kExit);
  });
  const auto ini = Ini();
  EXPECT_EQ(ini.at("FILEDOWN").at("isame2to1"), "1");
  EXPECT_EQ(ini.count("LAYINF2"), 0u) << "closing writes no layer key";
  EXPECT_EQ(ini.size(), 1u) << "only the same-power key";
  EXPECT_EQ(r.WORKSPEED, 80.0) << "nor stores the edit";
}

TEST_F(LayerParamDialogTest, ClearingTheSameBoxFreesLaserTwoAndIsKeptPerLayoutKind) {
  Table({{2, kLayerModeCut}, {3, kLayerModeEngrave}});
  Open(0, [&](platform::DialogDriver& d) {
    // Clearing the box frees field 1099 for the cut layout. Switching to the engraving row without
    // any field edit asks nothing.
    d.Click(CLayerParamDlg::kSamePower);
    EXPECT_TRUE(d.Enabled(1099));
    ClickRow(d, 1);  // the box set no field: no question
    EXPECT_EQ(d.CheckState(CLayerParamDlg::kSamePower), BST_CHECKED)
        << "the engraving layouts have their own key";
    EXPECT_FALSE(d.Enabled(1595));
    d.Click(CLayerParamDlg::kExit);
  });
  const auto ini = Ini();
  EXPECT_EQ(ini.at("FILEDOWN").at("isame2to1"), "0");
  EXPECT_EQ(ini.at("FILEDOWN").at("isamp2to1"), "1");
}

TEST_F(LayerParamDialogTest, CutToEngravingStoresTheEngravingFieldsAndWrapsTheEntities) {
  // Three rectangles are on layer 6 and one is on layer 7, so the regrouping can be seen to touch
  // only layer 6.
  for (int i = 0; i < 3; ++i) AddRect(i * 10, 0, i * 10 + 5, 5, 6);
  Dw_Lines* other = AddRect(50, 0, 55, 5, 7);
  LayerInfo& r = Module().m_vLayInfo[6];
  r.WORKSPEED = 100;
  r.BMPVEL = 50;
  Table({{6, kLayerModeCut}, {7, kLayerModeCut}});
  state_.m_bOrderValid = true;
  Open(0, [&](platform::DialogDriver& d) {
    // Choice 1 of the work mode list switches to the engraving layout: the scan controls show, the
    // option control hides, and field 1090 shows BMPVEL (50).
    d.Select(CLayerParamDlg::kWorkMode, 1);
    EXPECT_TRUE(d.Visible(CLayerParamDlg::kScanMode));
    EXPECT_TRUE(d.Visible(CLayerParamDlg::kScanSettings));
    EXPECT_FALSE(d.Visible(CLayerParamDlg::kOption));
    EXPECT_EQ(d.Text(1090), "50") << "the engraving layout shows BMPVEL";
    d.Type(1090, "300");
    d.Type(1111, "0.2");
    d.Click(IDOK);
    EXPECT_FALSE(d.IsOpen());
  });
  // The engraving layout stores BMPVEL and STEP and leaves WORKSPEED at 100.
  EXPECT_EQ(r.mode, kLayerModeEngrave);
  EXPECT_EQ(r.WORKSPEED, 100.0);
  EXPECT_EQ(r.BMPVEL, 300.0);
  EXPECT_EQ(r.STEP, 0.2);
  EXPECT_FALSE(state_.m_bOrderValid);
  // After the Apply, layer 7's rectangle comes first at the top level, followed by three groups of
  // colour 6 in place of layer 6's rectangles. The change is recorded as one undo command named
  // "LAY".
  std::vector<Dw_Object*> top;
  for (Dw_Object* o = Drawing().object_list().get_head(); o != nullptr; o = o->next())
    top.push_back(o);
  ASSERT_EQ(top.size(), 4u);
  EXPECT_EQ(top[0], other);
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(top[static_cast<std::size_t>(i)]->object_id(), Dw_Object::kGroup);
    EXPECT_EQ(top[static_cast<std::size_t>(i)]->GetColor(), 6);
  }
  EXPECT_STREQ(Op().undo_redo()->cmd_list().cur()->name(), "LAY");
  // The pane is refreshed through messages, so they are handled before the mode text is read.
  platform::DispatchPendingMessages();
  EXPECT_EQ(pane_->m_grid.GetItemText(0, 1), "雕刻") << "the pane was refreshed";
}

TEST_F(LayerParamDialogTest, ABitmapApplyStoresOnlyTheBitmapRecordAndWritesBothSections) {
  LayerInfo& vector = Module().m_vLayInfo[3];
  vector.mode = kLayerModeDot;
  vector.WORKSPEED = 77;
  LayerInfo& bitmap = Module().m_vBmpLayInfo[3];
  bitmap.BMPVEL = 100;
  bitmap.STEP = 0.1;
  bitmap.LASERBMPENERGY = 20;
  const int bitmap_mode = bitmap.mode;
  Table({{3, 0}});
  // A byte copy of the vector record is kept, to show the bitmap Apply leaves that record
  // untouched.
  const LayerInfo vector_before = vector;
  std::filesystem::remove(ConfigIniPath());
  Open(0, [&](platform::DialogDriver& d) {
    // A bitmap row offers only bitmap engraving and hides the scan settings.
    EXPECT_THAT(d.Items(CLayerParamDlg::kWorkMode), ElementsAre("位图雕刻"));
    EXPECT_FALSE(d.Visible(CLayerParamDlg::kScanSettings));
    d.Type(1090, "250");
    d.Type(1098, "45.6");
    d.Click(IDOK);
  });
  EXPECT_EQ(std::memcmp(&vector, &vector_before, sizeof(LayerInfo)), 0);
  EXPECT_EQ(bitmap.BMPVEL, 250.0);
  // Power 45.6 is stored as 46.
  EXPECT_EQ(bitmap.LASERBMPENERGY, 46.0) << "a bitmap power in the whole percent it reloads as";
  EXPECT_EQ(bitmap.mode, bitmap_mode);
  const auto ini = Ini();
  // Both sections of layer 3 are written: LAYINF3 with 25 keys, still holding WORKSPEED 77, and
  // BMPLAYINF3 with 16 keys.
  EXPECT_EQ(ini.size(), 3u) << "the same-power key and the layer's two sections";
  EXPECT_EQ(ini.at("FILEDOWN").size(), 1u);
  EXPECT_EQ(ini.at("LAYINF3").size(), 25u);
  EXPECT_EQ(ini.at("BMPLAYINF3").size(), 16u);
  EXPECT_EQ(ini.at("LAYINF3").at("WORKSPEED"), "77.000000");
  EXPECT_EQ(ini.at("BMPLAYINF3").at("BMPVEL"), "250.000000");
}

TEST_F(LayerParamDialogTest, SwitchingLayersAsksOnlyAfterAnEdit) {
  struct Case {
    const char* name;
    int field;  // 0: no edit
    const char* text;
    int answer;
    bool asked;
    int row_after;
  };
  // Only an edit makes a layer switch ask. Cancel drops the edit and switches anyway. OK applies
  // it, which stores seal length 2. A speed of 5, below the start speed of 10, is refused, and the
  // dialog stays on row 0 still showing 5.
  const std::vector<Case> cases = {
      {"no edit", 0, "", IDOK, false, 1},
      {"laser 2 edited, dropped", 1099, "55", IDCANCEL, true, 1},
      {"seal length edited, applied", 1595, "2", IDOK, true, 1},
      {"a refused speed stays", 1090, "5", IDOK, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same-power key is cleared each time, so laser two's field 1099 can be edited.
    WriteIni("FILEDOWN", "isame2to1", 0);
    Module().m_vLayInfo[1].WORKSPEED = 100;
    Module().m_vLayInfo[1].LEN = 0;
    Module().m_vLayInfo[1].LASERENERGY1 = 30;
    Module().m_vLayInfo[2].WORKSPEED = 222;
    Table({{1, kLayerModeCut}, {2, kLayerModeCut}});
    boxes_.Clear();
    // An answer is queued only where a question is expected.
    if (c.asked) boxes_.Answer(c.answer);
    std::string speed;
    int selected = -1;
    Open(0, [&](platform::DialogDriver& d) {
      if (c.field != 0) d.Type(c.field, c.text);
      ClickRow(d, 1);
      speed = d.Text(1090);
      selected = d.Selected(1199);
      d.Click(CLayerParamDlg::kExit);
    });
    const std::vector<std::string> texts = boxes_.Texts();
    ASSERT_FALSE(texts.empty() && c.asked);
    EXPECT_EQ(!texts.empty() && texts[0] == "参数有改变，保存吗？", c.asked);
    if (c.asked) {
      EXPECT_EQ(platform::MessageBoxSign(boxes_.Requests()[0].type), MB_ICONQUESTION);
    }
    EXPECT_EQ(speed, c.row_after == 1 ? "222" : "5");
    EXPECT_EQ(selected, c.row_after);
    // Laser two's power stays 30 in every case, including the one that applies an edit to another
    // field.
    EXPECT_EQ(Module().m_vLayInfo[1].LASERENERGY1, 30.0) << "laser 2 only by an Apply";
    EXPECT_EQ(Module().m_vLayInfo[1].LEN, c.field == 1595 ? 2.0 : 0.0);
  }
}

}  // namespace
