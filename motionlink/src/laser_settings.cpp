// The link's own settings: "preferences\Config.ini" names the profile folder
// whose "LaserConfig.ini" holds the machine profile.
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>

#include "motionlink/motion_mgr.h"
#include "platform/files/files.h"
#include "platform/files/ini_file.h"

namespace {

namespace fs = std::filesystem;

// Settings files may carry a read-only mark from a copy; they are written to.
void MakeWritable(const fs::path& file) {
  // The error_code overloads keep a missing or unchangeable file from throwing; the call simply
  // does nothing.
  std::error_code ec;
  // perm_options::add only sets the owner read and write bits and leaves every other bit as it
  // was.
  if (fs::exists(file, ec))
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add,
                    ec);
}

// The profile name comes from a file: it must name a folder inside
// "preferences", never one elsewhere.
bool IsSafeProfileName(std::string_view name) {
  // A leading separator would make the path absolute, and ':' allows drive forms such as "C:x";
  // both are refused.
  if (!name.empty() && (name.front() == '/' || name.front() == '\\')) return false;
  if (name.find(':') != std::string_view::npos) return false;
  std::size_t start = 0;
  // The loop runs to `start == size`, so the last segment is checked too, even an empty one after
  // a trailing separator. Example: "a/../b" yields "a", then "..", and returns false.
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

// A real read into an integer field, cut toward zero and kept in range.
template <class T>
T Truncate(double value) {
  // NaN is the only value unequal to itself, and it becomes 0.
  if (!(value == value)) return 0;
  // Out-of-range values clamp: Truncate<int16_t>(40000.7) gives 32767. An in-range value is cut
  // toward zero, so -3.9 gives -3.
  if (value <= static_cast<double>(std::numeric_limits<T>::min()))
    return std::numeric_limits<T>::min();
  if (value >= static_cast<double>(std::numeric_limits<T>::max()))
    return std::numeric_limits<T>::max();
  return static_cast<T>(value);
}

double Read(IniFile& ini, const char* section, const char* key, double def) {
  return ini.ReadDouble(section, key, def);
}

// Each key defaults to the field's current value, so a missing key keeps what was there.
// ReadSettings reads the work values for Axis3 only.
void ReadAxis(IniFile& ini, const char* section, LaserProfile::Axis& axis, bool work_values) {
  axis.limitN = Read(ini, section, "LimitN", axis.limitN);
  axis.limitP = Read(ini, section, "LimitP", axis.limitP);
  if (work_values) {
    axis.workVel = Read(ini, section, "WorkVel", axis.workVel);
    axis.workAcc = Read(ini, section, "WorkAcc", axis.workAcc);
  }
  axis.homeVel = Read(ini, section, "HomeVel", axis.homeVel);
  axis.homeAcc = Read(ini, section, "HomeAcc", axis.homeAcc);
}

// Same rule as ReadAxis: every missing key leaves its field unchanged.
void ReadScan(IniFile& ini, LaserProfile::Scan& s) {
  const char* k = "ScanPara";
  s.maxAcc = Read(ini, k, "MaxAcc", s.maxAcc);
  s.workAcc = Read(ini, k, "WorkAcc", s.workAcc);
  s.t = Read(ini, k, "T", s.t);
  s.maxVel = Read(ini, k, "MaxVel", s.maxVel);
  s.noneVel = Read(ini, k, "NoneVel", s.noneVel);
  s.startVel = Read(ini, k, "StartVel", s.startVel);
  s.workVel = Read(ini, k, "WorkVel", s.workVel);
  s.accKong = Read(ini, k, "AccKong", s.accKong);
  s.close = Read(ini, k, "Close", s.close);
  s.jianxi = Read(ini, k, "Jianxi", s.jianxi);
  s.xAxisMaxVel = Read(ini, k, "XaxisMaxVel", s.xAxisMaxVel);
  s.yAxisMaxVel = Read(ini, k, "YaxisMaxVel", s.yAxisMaxVel);
  s.curvature = Read(ini, k, "Curvature", s.curvature);
  s.minLineLength = Read(ini, k, "MinLineLength", s.minLineLength);
}

void ReadLaser(IniFile& ini, LaserProfile::Laser& l) {
  const char* k = "LaserPara";
  // Ratios are kept as 16-bit integers, cut toward zero.
  auto ratio = [&](const char* key, double def) {
    return Truncate<std::int16_t>(Read(ini, k, key, def));
  };
  // Unlike the other readers, ReadLaser's defaults are fixed numbers, so a missing key resets the
  // field to that number.
  l.powerMode = static_cast<std::int16_t>(ini.ReadInt(k, "LaserPowerMode", 0));
  l.maxDutyRatio = ratio("MaxDutyRatio", 99.0);
  l.maxFrqRatio = ratio("MaxFrqRatio", 100.0);
  l.minDutyRatio = ratio("MinDutyRatio", 0.0);
  l.minFrqRatio = ratio("MinFrqRatio", 0.0);
  l.outFrq = static_cast<std::int16_t>(ini.ReadInt(k, "OutFrq", 50));
  l.followRatio = Read(ini, k, "FollowRatio", 60.0);
  l.maxLaserEnergy = static_cast<std::int16_t>(ini.ReadInt(k, "MaxLaserEnergy", 100));
  // Any nonzero integer means true; a missing key gives 1, so true.
  l.stopStyle = ini.ReadInt(k, "LaserStopStyle", 1) != 0;
}

void ReadVelLayout(IniFile& ini, LaserProfile::VelLayout& v) {
  const char* k = "VelLayOutParameter";
  v.startVelNew = Read(ini, k, "StartVelNew", v.startVelNew);
  v.xAxisMaxVel = Read(ini, k, "XaxisMaxVel", v.xAxisMaxVel);
  v.yAxisMaxVel = Read(ini, k, "YaxisMaxVel", v.yAxisMaxVel);
  v.curvature = Read(ini, k, "Curvature", v.curvature);
  v.minLineLength = Read(ini, k, "MinLineLength", v.minLineLength);
}

void ReadWorkSet(IniFile& ini, LaserProfile::WorkSet& w) {
  const char* k = "WorkSet";
  w.unitPrice = Read(ini, k, "UnitPrice", w.unitPrice);
  // Flags are nonzero integers; a missing key gives 0, so false.
  w.autoSend = ini.ReadInt(k, "AutoSend", 0) != 0;
  w.transeSend = ini.ReadInt(k, "TranseSend", 0) != 0;
  w.autoAppLen = ini.ReadInt(k, "AutoAppLen", 0) != 0;
  w.delayTime = Read(ini, k, "DelayTime", w.delayTime);
  w.sendLength = Read(ini, k, "SendLength", w.sendLength);
  w.lhStopX = Read(ini, k, "LHStopX", w.lhStopX);
  w.lhStopY = Read(ini, k, "LHStopY", w.lhStopY);
  // The path choice is kept as a plain integer, not reduced to a flag.
  w.workPathSel = ini.ReadInt(k, "WorkPathSel", 0);
  w.nested = ini.ReadInt(k, "Nested", 0) != 0;
  w.workModel = ini.ReadInt(k, "WorkModel", 0) != 0;
  w.rcModel = ini.ReadInt(k, "RCModel", 0) != 0;
}

}  // namespace

void CMotionMgr::ReadSettings() {
  const fs::path preferences = platform::JoinPath(platform::ProgramFolder(), "preferences");
  const fs::path config = preferences / "Config.ini";
  // Config.ini is made writable before it is read, because the settings files are also written.
  MakeWritable(config);
  std::string profile;
  // The section and key name the profile folder inside "preferences".
  IniFile(config.string().c_str()).ReadString("Select", "default_Select", profile);
  if (!IsSafeProfileName(profile)) return;  // keep the defaults; touch no file outside

  const fs::path laser_config =
      platform::JoinPath(platform::JoinPath(preferences, profile), "LaserConfig.ini");
  MakeWritable(laser_config);
  IniFile ini(laser_config.string().c_str());

  // The link kind follows Select_Flag, which defaults to 1.
  m_profile.selectFlag = ini.ReadInt("Comm_Select", "Select_Flag", 1);
  m_kind = LinkKindFromNumber(m_profile.selectFlag);
  m_workingType = ini.ReadInt("Comm_Select", "Working_Type", 1);

  ReadAxis(ini, "Axis1", m_profile.axis1, false);
  // Home is stored as an int, cut toward zero and clamped.
  m_profile.axis1Home = Truncate<int>(Read(ini, "Axis1", "Home", 1.0));
  m_whorlWidth1 = Read(ini, "Axis1", "Whorlwidth1", 100.0);
  ReadAxis(ini, "Axis2", m_profile.axis2, false);
  ReadAxis(ini, "Axis3", m_profile.axis3, true);
  ReadScan(ini, m_profile.scan);
  ReadLaser(ini, m_profile.laser);
  ReadVelLayout(ini, m_profile.velLayout);
  ReadWorkSet(ini, m_profile.workSet);

  m_writeUnitFlag = ini.ReadInt("Main", "WriteUnitFlg", 0);
  // WriteUnit is read only when the flag is nonzero; otherwise m_writeUnit keeps its earlier
  // value.
  if (m_writeUnitFlag != 0) m_writeUnit = Read(ini, "Main", "WriteUnit", 1016.0);
}
