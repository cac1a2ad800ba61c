// The document's constructor: "Config.ini" into the layer tables and the
// program-wide state. Every read writes a missing key with its default, so
// the order of the reads is the order of the keys in a new file.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "cadcore/kernel/drawing.h"
#include "cadcore/text/text_style.h"
#include "geomkit/library/library_globals.h"
#include "layer_keys.h"
#include "motionlink/motion_mgr.h"
#include "platform/dialogs/dialog.h"
#include "platform/files/ini_file.h"
#include "settings_reading.h"
#include "shell/document/document.h"
#include "shell/state/app_state.h"
#include "shell/state/program_folder.h"

// Counter reset to 0 at the end of every document construction.
int g_countUnitObjects = 0;

using namespace settings_reading;

namespace {

// A settings file copied read-only must still take the keys it lacks.
void MakeWritable(const std::string& path) {
  // Only the owner's write bit is added. A failed stat leaves the file as it is, and the reads
  // below then depend on whether writing succeeds.
  struct stat info {};
  if (stat(path.c_str(), &info) == 0 && (info.st_mode & S_IWUSR) == 0)
    chmod(path.c_str(), info.st_mode | S_IWUSR);
}

}  // namespace

// The default constructor binds the document to the global g_appState.
CQuelmarkDoc::CQuelmarkDoc() : CQuelmarkDoc(g_appState) {}

CQuelmarkDoc::CQuelmarkDoc(CAppState& state) : state_(state) {
  // Runs before any read, so every value taken from the file overrides what this step set.
  StartFromFactorySettings();
  const std::string path = ConfigIniPath().string();
  MakeWritable(path);
  {
    // One rewrite of the file for the hundreds of keys a first start adds.
    IniWriteBatch batch(path.c_str());
    // The file is opened inside the batch scope. All reads finish before the closing brace ends
    // the batch and its single rewrite.
    IniFile ini(path.c_str());
    m_fileModule.m_vUsedLay.clear();
    LoadLayers(ini);
    // After the layer tables are read, exactly one used-layer entry, (0, 2, true), is added.
    m_fileModule.m_vUsedLay.emplace_back(0, 2, true);
    // The module is published only after both layer tables are filled, so AppOrderSource never
    // sees half-built tables.
    state_.m_pFileModule = &m_fileModule;
    // Order matters beyond key order. LoadSystem limits m_uYuji1/2, which LoadVelocity reads.
    // LoadHeadsAndLimits sets m_iMulEnable and m_iLianXu, which PrefillRecord and
    // ApplyMachineLayout use after the block.
    LoadTables(ini);
    LoadVelocity(ini);
    LoadSystem(ini);
    LoadControllerKeys(ini);
    LoadDisplay(ini);
    LoadPathAndPreview(ini);
    LoadHeadsAndLimits(ini);
  }
  // With an open controller, its record is applied only when GetSysPara returns 0; any other
  // result applies nothing. Without a controller, PrefillRecord fills the record from the loaded
  // settings instead.
  if (state_.m_pMotion != nullptr && state_.m_pMotion->m_isOpen) {
    if (state_.m_pMotion->GetSysPara(state_.m_sysParam) == 0)
      state_.ApplyControllerParams(state_.m_sysParam, true);
  } else {
    PrefillRecord();
  }
  // Runs on both branches, after the controller record, because applying controller parameters may
  // change m_iPos or m_iLianXu.
  ApplyMachineLayout();
  g_countUnitObjects = 0;
}

// Repeats the constructor's open-controller steps for a record found later, ending with the same
// layout step.
void CQuelmarkDoc::OnControllerFound(const _SysParamSet& record) {
  state_.m_sysParam = record;
  state_.ApplyControllerParams(state_.m_sysParam, true);
  ApplyMachineLayout();
}

void CQuelmarkDoc::ApplyMachineLayout() {
  // With multiple heads enabled and work style 3, continuous cut is forced off whatever the file
  // said.
  if (state_.m_iMulEnable == 1 && state_.m_iWorkStyle == 3) state_.m_iLianXu = 0;
  // m_iPos picks the axis directions: for example 2 sets both to true and 1 sets both to false.
  // Values outside 0..3 leave g_x_dir and g_y_dir as they were.
  switch (state_.m_iPos) {
    case 0:
      g_x_dir = true, g_y_dir = false;
      break;
    case 1:
      g_x_dir = false, g_y_dir = false;
      break;
    case 2:
      g_x_dir = true, g_y_dir = true;
      break;
    case 3:
      g_x_dir = false, g_y_dir = true;
      break;
    default:
      break;
  }
}

CQuelmarkDoc::~CQuelmarkDoc() {
  if (m_leadDialog != nullptr) {
    // The window is destroyed before the object is deleted.
    m_leadDialog->DestroyWindow();
    delete m_leadDialog;
  }
  // The pointer is cleared only if it still names this document's module, so a module published
  // later by another document stays in place.
  if (state_.m_pFileModule == &m_fileModule) state_.m_pFileModule = nullptr;
}

void CQuelmarkDoc::LoadLayers(IniFile& ini) {
  LayerInfo r;  // one working record: bitmap layers inherit what they do not set
  LoadVectorLayers(ini, r);
  // The bitmap layers start from the record the vector loop left behind, which is the last vector
  // layer's. Keys a bitmap section lacks keep those values.
  LoadBitmapLayers(ini, r);
}

void CQuelmarkDoc::LoadVectorLayers(IniFile& ini, LayerInfo& r) {
  for (int j = 0; j < kLayerCount; ++j) {
    const std::string s = Numbered("LAYINF", j);
    const char* sec = s.c_str();
    // The keys fill r first. The fields set below are then forced for every layer, whatever the
    // file holds for them.
    layer_keys::ReadLayerKeys(ini, sec, layer_keys::VectorLayerKeys(), r);
    r.layer = j;
    r.mode = kLayerModeCut;
    r.output = 1;
    r.output2 = 1;
    r.modeFlag1 = r.modeFlag2 = 1;
    r.pause = 0;
    r.tail[0] = r.tail[1] = 2000.0;
    r.tail[2] = r.tail[3] = 100.0;
    // Records are appended in layer order, so index j holds layer j. Nothing here clears
    // m_vLayInfo first.
    m_fileModule.m_vLayInfo.push_back(r);
  }
}

void CQuelmarkDoc::LoadBitmapLayers(IniFile& ini, LayerInfo& r) {
  for (int k = 0; k < kLayerCount; ++k) {
    const std::string s = Numbered("BMPLAYINF", k);
    const char* sec = s.c_str();
    layer_keys::ReadLayerKeys(ini, sec, layer_keys::BitmapLayerKeys(), r);
    r.layer = k;
    // Bitmap records force hole time 0, cut mode and both outputs to 1. Pause, tails and the mode
    // flags carry over from the previous record unless the keys set them.
    r.dHoleTime = 0.0;
    r.mode = kLayerModeCut;
    r.output = 1;
    r.output2 = 1;
    m_fileModule.m_vBmpLayInfo.push_back(r);
  }
}

// Examples: "3 40" gives 3 and 40, and "15" gives 0 and 15. Text that is not a number reads as 0
// through strtod, so an empty or missing entry gives 0 and 0.
void CQuelmarkDoc::ParseNumberPair(const std::string& text, double& first, double& second) {
  const std::size_t blank = text.find(' ');
  if (blank == std::string::npos) {
    first = 0.0;
    second = std::strtod(text.c_str(), nullptr);
    return;
  }
  first = std::strtod(text.substr(0, blank).c_str(), nullptr);
  second = std::strtod(text.c_str() + blank + 1, nullptr);
}

void CQuelmarkDoc::LoadTables(IniFile& ini) {
  auto table = [&](const char* section, std::vector<NumberPair>& out, bool& select,
                   bool defaults_when_negative, const std::vector<NumberPair>& defaults) {
    select = ReadBool(ini, section, "SELECT", 1);
    // A negative count reads no entries and leaves the table empty, unless defaults_when_negative
    // replaces it below.
    const int num = ini.ReadInt(section, "num", 0);
    out.clear();
    for (int i = 0; i < num; ++i) {
      std::string text;
      // A missing dataN key reads as empty text and therefore gives the pair (0, 0).
      ini.ReadString(section, Numbered("data", i).c_str(), text);
      NumberPair pair;
      ParseNumberPair(text, pair.first, pair.second);
      out.push_back(pair);
    }
    // A count of 0 always takes the defaults. A negative count does so only for the circle table;
    // the bitmap table then stays empty.
    if (num == 0 || (num < 0 && defaults_when_negative)) out = defaults;
  };
  table("BmpParameter", state_.m_bmpParams, state_.m_bBmpParamSelect, false,
        {{100, 0}, {300, 0}, {500, 0}, {800, 0}});
  table("CircleParameter", state_.m_circleParams, state_.m_bCircleParamSelect, true,
        {{1, 20}, {3, 40}, {5, 40}, {10, 50}});

  state_.m_bHavePo = ReadBool(ini, "PoduParameter", "HAVEPO", 1);
  state_.m_dPoLen = ini.ReadDouble("PoduParameter", "POLEN", 3.0);
  const int count = ini.ReadInt("PoduParameter", "COUNT", 5);
  // The table holds ten entries: a larger count reads ten (the file keeps it).
  state_.m_iPoCount = std::min(count, CAppState::kEnergyCount);
  // Entries at and beyond the count keep their earlier values. Missing keys default to 15·k, so
  // ENERG0 is 0 and ENERG3 is 45.
  for (int k = 0; k < state_.m_iPoCount; ++k)
    state_.m_energy[static_cast<std::size_t>(k)] =
        ini.ReadDouble("PoduParameter", Numbered("ENERG", k).c_str(), 15.0 * k);
}

void CQuelmarkDoc::LoadVelocity(IniFile& ini) {
  CAppState& s = state_;
  const char* vel = "VEL_PARA";
  s.m_dStartVel = ini.ReadDouble(vel, "START_VEL", 10.0);
  s.m_dDkStartVel = ini.ReadDouble(vel, "dDkStartVel", 10.0);
  s.m_dXData = ini.ReadDouble(vel, "XDATA", 10.0);
  s.m_dYData = ini.ReadDouble(vel, "YDATA", 10.0);
  s.m_dCure = ini.ReadDouble(vel, "CURE", 30.0);
  s.m_dMinLen = ini.ReadDouble(vel, "MIN_LEN", 0.005);
  s.m_dNoneVel = ini.ReadDouble(vel, "NONE_VEL", 300.0);
  s.m_dNoneAcc = ini.ReadDouble(vel, "NONE_ACC", 2000.0);
  s.m_dRectVelN = ini.ReadDouble(vel, "RECT_VELN", 100.0);
  s.m_dRectVelW = ini.ReadDouble(vel, "RECT_VELW", 100.0);
  s.m_iRectPower = ini.ReadInt(vel, "RECT_POWER", 50);
  s.m_iLaserPower = ini.ReadInt(vel, "LASER_POWER", 70);
  s.m_iLaserKhz = ini.ReadInt(vel, "LASER_KHZ", 5);
  // The maximum power is read as a real and cut toward zero, so 98.7 becomes 98.
  s.m_iMaxPower = ReadWhole(ini, vel, "MAX_POWER", 98.0);
  s.m_dMoveVel = ini.ReadDouble(vel, "MOVE_VEL", 200.0);
  s.m_dHomeVel = ini.ReadDouble(vel, "HOME_VEL", 30.0);
  // Held unsigned: a negative value becomes large and is limited below.
  s.m_uYuji1 = static_cast<unsigned>(WholeOf(ini.ReadDouble(vel, "YUJI1", 0.5) * 10.0));
  s.m_uYuji2 = static_cast<unsigned>(WholeOf(ini.ReadDouble(vel, "YUJI2", 0.5) * 10.0));
  s.m_dNoneJerk = ini.ReadDouble(vel, "NONEJERK", 8000.0);
  s.m_dStartAcc = ini.ReadDouble(vel, "START_ACC", 800.0);
  s.m_bBsVel = ReadBool(ini, vel, "BSVEL", 0);
  // The Z travel settings live in the SEND section although velocity code reads them; their keys
  // are written into that section.
  s.m_dZLen = ini.ReadDouble("SEND", "Z_LEN", 50.0);
  s.m_iZSpeed = ReadWhole(ini, "SEND", "Z_SPEED", 100.0);
  s.m_iZAcc = ReadWhole(ini, "SEND", "Z_ACC", 500.0);
  // These two go straight into the controller record as unsigned 32-bit values.
  s.m_sysParam.zAcc = static_cast<std::uint32_t>(ReadWhole(ini, vel, "Z_ADD", 100.0));
  s.m_sysParam.moveAcc = static_cast<std::uint32_t>(ReadWhole(ini, vel, "MOVEADD_VEL", 1000.0));
}
