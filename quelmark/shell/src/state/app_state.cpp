/*
 * Defines the global g_appState and the methods of CAppState and CBarEdit. A CBarEdit reads and
 * writes a frame's edit by its id. The constructor sets the size of the parameter record before
 * any read and calls ConnectPathOrder. Attaching a controller link is split in two: AskLink
 * queries the link, and TakeLink stores the link and, only after a successful read, the record.
 * Job records are freed without their members. Access passwords are checked against hashed
 * settings and written to Config.ini when changed.
 */
#include "shell/state/app_state.h"

#include "cadcore/entities/group.h"
#include "motionlink/motion_mgr.h"
#include "platform/files/ini_file.h"
#include "platform/frame/frame.h"
#include "shell/state/passwords.h"
#include "shell/state/program_folder.h"

CAppState g_appState;

void CBarEdit::SetWindowText(const std::string& text) {
  // Without a frame, setting is ignored and reading gives an empty text.
  if (frame_ != nullptr) frame_->SetEditText(id_, text);
}

std::string CBarEdit::GetWindowText() const {
  return frame_ != nullptr ? frame_->EditText(id_) : std::string();
}

CAppState::CAppState() {
  // Tests expect 208 here on a fresh state.
  m_sysParam.size = static_cast<std::uint16_t>(_SysParamSet::kSize);
  ConnectPathOrder();
}

CAppState::~CAppState() {
  ClearJobRecords();
}

void CAppState::AttachLink(CMotionMgr* link) {
  TakeLink(AskLink(link));
}

LinkAnswer CAppState::AskLink(CMotionMgr* link) {
  LinkAnswer answer;
  answer.link = link;
  // A null or closed link reads nothing; TakeLink still stores the pointer and leaves m_sysParam
  // as it was.
  answer.open = link != nullptr && link->m_isOpen;
  if (!answer.open) return answer;
  // Only a return of 0 counts as a read; any other return leaves the record unused.
  answer.read = link->GetSysPara(answer.record) == 0;
  link->UpdateNetAllCardInfo();
  link->SetSysModel(0);
  return answer;
}

void CAppState::TakeLink(const LinkAnswer& answer) {
  m_pMotion = answer.link;
  if (answer.read) m_sysParam = answer.record;
}

void CAppState::ClearJobRecords() {
  for (Dw_Group* record : m_jobRecords) {
    // The group lets go of its members before it is deleted, so the members stay alive.
    record->object_list().emptyYourself();
    delete record;
  }
  m_jobRecords.clear();
}

bool CAppState::AccessPasswordMatches(bool vendor, std::string_view typed) {
  // An empty stored setting is replaced by the hash of its default before the check, so this call
  // can change the member.
  const bool own = vendor ? SettingPasswordMatches(m_vendorPassword, kDefaultVendorPassword, typed)
                          : SettingPasswordMatches(m_userPassword, kDefaultUserPassword, typed);
  if (own) return true;
  // The master password counts only while m_bMasterPassword is set.
  return m_bMasterPassword && SettingPasswordMatches(m_masterPassword, kDefaultMasterPassword, typed);
}

bool CAppState::ChangeAccessPassword(bool vendor, std::string_view password) {
  std::string stored = HashPassword(password);
  // A failed hash changes nothing.
  if (stored.empty()) return false;
  (vendor ? m_vendorPassword : m_userPassword) = stored;
  IniFile ini(ConfigIniPath().c_str());
  return ini.WriteString("SYS_PARA", vendor ? "VPassWord" : "sPassWord", stored.c_str()) != FALSE;
}
