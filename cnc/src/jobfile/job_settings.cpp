/*
 * Twelve job settings move through the kJobKeys table: between "Config.ini" and JobSettings
 * (LoadJobSettings, StoreJobSettings), and between JobSettings and a job file (WriteJobSettings,
 * ReadJobSettings). Each entry's pointer-to-member picks the int or double path, so all four
 * functions stay in step. Reordering or retyping an entry changes the byte layout of every job
 * file written after it.
 */
#include "jobfile/job_settings.h"

#include <array>
#include <string>
#include <variant>

#include "platform/files/files.h"
#include "platform/files/ini_file.h"

namespace jobfile {
namespace {

// The variant alternative decides the value's type in both the ini file and the job file; `def` is
// a double even for int keys and is cast when used.
struct JobKey {
  const char* section;
  const char* key;
  std::variant<std::int32_t JobSettings::*, double JobSettings::*> member;
  double def;
};

using J = JobSettings;
// In file order.
constexpr std::array<JobKey, 12> kJobKeys{{
    {"SEND", "HENGXIANG", &J::HENGXIANG, 0},
    {"SEND", "Z_MODEL1", &J::Z_MODEL1, 0},
    {"SEND", "Z_MODEL2", &J::Z_MODEL2, 0},
    {"SEND", "Z_LEN", &J::Z_LEN, 0.0},
    {"FILEDOWN", "STARTMODE", &J::STARTMODE, 0},
    {"FILEDOWN", "STOPMODE", &J::STOPMODE, 0},
    {"FILEDOWN", "ZMODE", &J::ZMODE, 0},
    {"FILEDOWN", "CUTNUM", &J::CUTNUM, 1},
    {"FILEDOWN", "DTIME", &J::DTIME, 0},
    {"FILEDOWN", "iCountStyle", &J::iCountStyle, 0},
    {"FILEDOWN", "CheckTime", &J::CheckTime, 0},
    {"SEND", "ZTIME", &J::ZTIME, 100},
}};

}  // namespace

std::filesystem::path ConfigIniPath() {
  return platform::ProgramFolder() / "Config.ini";
}

JobSettings LoadJobSettings() {
  const std::string path = ConfigIniPath().string();
  IniWriteBatch batch(path.c_str());
  IniFile ini(path.c_str());
  JobSettings job;
  for (const JobKey& k : kJobKeys) {
    // With only two alternatives, a failed get_if means the member is a double, so the std::get
    // below cannot throw.
    if (auto whole = std::get_if<std::int32_t J::*>(&k.member))
      job.*(*whole) = ini.ReadInt(k.section, k.key, static_cast<int>(k.def));
    else
      job.*std::get<double J::*>(k.member) = ini.ReadDouble(k.section, k.key, k.def);
  }
  return job;
}

bool StoreJobSettings(const JobSettings& job) {
  const std::string path = ConfigIniPath().string();
  IniWriteBatch batch(path.c_str());
  IniFile ini(path.c_str());
  for (const JobKey& k : kJobKeys) {
    if (auto whole = std::get_if<std::int32_t J::*>(&k.member))
      ini.WriteInt(k.section, k.key, job.*(*whole));
    else
      ini.WriteDouble(k.section, k.key, job.*std::get<double J::*>(k.member));
  }
  // The writes above land in the file only when the batch commits; a failed commit is reported as
  // false.
  return batch.Commit() != FALSE;
}

void WriteJobSettings(JobOutput& out, const JobSettings& job) {
  for (const JobKey& k : kJobKeys) {
    if (auto whole = std::get_if<std::int32_t J::*>(&k.member))
      out.I32(job.*(*whole));
    else
      out.F64(job.*std::get<double J::*>(k.member));
  }
}

// Reads fields in table order, the exact reverse of WriteJobSettings.
JobSettings ReadJobSettings(JobInput& in) {
  JobSettings job;
  for (const JobKey& k : kJobKeys) {
    if (auto whole = std::get_if<std::int32_t J::*>(&k.member))
      job.*(*whole) = in.I32();
    else
      job.*std::get<double J::*>(k.member) = in.F64();
  }
  return job;
}

}  // namespace jobfile
