// Applying a controller's parameter record to the program's settings, and the
// firmware upgrade it may offer (a dialog, hence here and not with the state).
#include <filesystem>

#include "motionlink/motion_mgr.h"
#include "platform/dialogs/message_box.h"
#include "platform/files/files.h"
#include "platform/files/ini_file.h"
#include "shell/app/firmware_file.h"
#include "shell/app/upgrade_prompt.h"
#include "shell/state/app_state.h"
#include "shell/state/program_folder.h"

namespace {

// This compares ASCII ranges directly, so the answer does not depend on the locale.
bool IsAsciiLetterOrDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Card types the program knows: the panel resolution class each has, and
// whether its firmware can be older than the program's upgrade file.
struct CardRule {
  int card_type;
  int resolution;
};
// A card type not in this table sets no resolution and never offers an upgrade.
constexpr CardRule kCardRules[] = {{28, 0}, {50, 2}, {43, 1}, {70, 3}};

}  // namespace

// The name is the two magic characters, the card type and the hardware version, with no separator.
// For example, magic "AB", type 43 and version 11 give "AB4311V2.upd" in the updatefile folder
// next to the program. It returns empty when either magic character is not an ASCII letter or
// digit.
std::string CAppState::UpgradeFilePath(const _SysParamSet& record) {
  const char a = record.magic[0], b = record.magic[1];
  if (!IsAsciiLetterOrDigit(a) || !IsAsciiLetterOrDigit(b)) return {};
  const std::string name = std::string{a, b} + std::to_string(record.cardType) +
                           std::to_string(record.hardVersion) + "V2.upd";
  return (platform::JoinPath(GetExeDir(), "updatefile") / name).string();
}

void CAppState::ApplyControllerParams(_SysParamSet& record, bool offer, bool store) {
  if (record.dualHead == 1) m_bRedLaser2 = false;
  // The flag is cleared first, so an unknown card type or an early return leaves no upgrade
  // offered.
  m_bUpgradeAvailable = false;
  m_iMulEnable = record.dualHead;
  // The value is in micrometres and becomes millimetres: 2500 gives 2.5.
  m_dMinDis = static_cast<std::int32_t>(record.dualHeadMinDistUm) * 0.001;
  m_iPos = record.originCorner;
  // Integer division drops the fraction: 1234567 µm becomes 1234 mm.
  m_dWidthReal = static_cast<double>(record.tableWidthUm / 1000u);
  m_dHeightReal = static_cast<double>(record.tableHeightUm / 1000u);
  m_dZLenReal = static_cast<double>(record.zTravelUm / 1000u);
  m_iZAcc = static_cast<std::int32_t>(record.zAcc);
  m_iZSpeed = static_cast<std::int32_t>(record.zSpeed);
  m_iControllerOption = record.zDirection;
  m_iCardType = record.cardType;
  m_iCardSubType = record.hardVersion;

  const CardRule* rule = nullptr;
  for (const CardRule& r : kCardRules)
    if (r.card_type == m_iCardType) rule = &r;
  // An unknown card type returns here, before any storing, even when store is true.
  if (rule == nullptr) return;
  m_iResolution = rule->resolution;
  const int version = record.softVersion;
  // Only types 28 and 43 can be found out of date; types 50 and 70 never are.
  if (m_iCardType == 28) {
    m_bUpgradeAvailable = m_iCardSubType == 10 && version < m_iMinVersion28;
  } else if (m_iCardType == 43) {
    m_bUpgradeAvailable =
        (m_iCardSubType == 11 || m_iCardSubType == 90) && version < m_iMinVersion43;
  }
  // Without offer, the method also returns before storing.
  if (!offer) return;

  IniFile ini(ConfigIniPath().c_str());
  // UpMark defaults to 1 and becomes 0 after "don't ask again".
  if (ini.ReadInt("upgrade", "UpMark", 1) == 1 && m_bUpgradeAvailable) {
    const std::string path = UpgradeFilePath(record);
    // Only a file that passes the upgrade dialog's checks is offered.
    const FirmwareFileCheck check =
        path.empty() ? FirmwareFileCheck{}
                     : CheckFirmwareFile(path, FirmwareFileName(record.magic, record.cardType,
                                                                record.hardVersion));
    // Only a file whose name matches this controller reaches the prompt; a file meant for another
    // controller is not offered here.
    if (check.verdict == FirmwareFileVerdict::kFine) {
      CUpgradePromptDlg prompt;
      if (prompt.DoModal() == IDOK) {
        LogFirmwareFile(path, check);
        // The result starts at -1, so a missing motion manager is reported as a failed update.
        long result = -1;
        if (m_pMotion != nullptr) result = m_pMotion->UpdateContronlSys(path, {}, false);
        if (result != 0) {
          MessageBox(nullptr, "Update Card error", "", MB_OK);
        } else if (prompt.m_dontAskAgain) {
          ini.WriteInt("upgrade", "UpMark", 0);
        }
      } else if (prompt.m_dontAskAgain) {
        ini.WriteInt("upgrade", "UpMark", 0);
      }
    }
  }
  // Storing writes the two-head settings and the resolution to the configuration file.
  if (!store) return;
  ini.WriteInt("MULHEAD", "MulEnable", m_iMulEnable);
  ini.WriteDouble("MULHEAD", "MinDis", m_dMinDis);
  ini.WriteInt("JIEMIAN", "RESOLUTION", m_iResolution);
}
