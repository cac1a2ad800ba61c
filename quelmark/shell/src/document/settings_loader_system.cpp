// The document's loader, continued: system, display, path, preview, heads,
// path sort and vendor settings, and the controller record before a
// controller was read.
#include <algorithm>

#include "pathprep/options/path_sort_param.h"
#include "platform/files/ini_file.h"
#include "settings_reading.h"
#include "shell/document/document.h"
#include "shell/state/app_state.h"
#include "shell/state/passwords.h"

using namespace settings_reading;

namespace {

std::uint8_t Byte(int v) {
  // Keeps only the low 8 bits, so 300 becomes 44.
  return static_cast<std::uint8_t>(v);
}

// The record's two tag letters and three version bytes.
void ReadTagAndVersions(IniFile& ini, _SysParamSet& r) {
  // flag0 and flag1 give the two tag characters.
  for (int i = 0; i < 2; ++i)
    r.magic[i] = static_cast<char>(ini.ReadInt("SYS_PARA", Numbered("flag", i).c_str(), 0));
  r.cardType = Byte(ini.ReadInt("SYS_PARA", "Ver0", 0));
  r.hardVersion = Byte(ini.ReadInt("SYS_PARA", "Ver1", 0));
  r.softVersion = Byte(ini.ReadInt("SYS_PARA", "Ver2", 0));
}

}  // namespace

void CQuelmarkDoc::LoadSystem(IniFile& ini) {
  CAppState& s = state_;
  _SysParamSet& r = s.m_sysParam;
  r.beltMode = Byte(ini.ReadInt("SYS_PARA", "BeltMode", 0));
  // OFF_TIME is truncated to 16 bits.
  r.powerOffTimeMs = static_cast<std::uint16_t>(ini.ReadInt("SYS_PARA", "OFF_TIME", 1500));
  r.backoffX = static_cast<std::uint32_t>(ini.ReadInt("SYS_PARA", "XHOME_DIS", 8000));
  r.backoffY = static_cast<std::uint32_t>(ini.ReadInt("SYS_PARA", "YHOME_DIS", 8000));
  s.m_bScanMode = ReadBool(ini, "SCANPARA", "SCANMODE", 0);
  s.m_dSkipVel = ini.ReadDouble("SCANPARA", "SKIPVEL", 80.0);
  s.m_dSkipAcc = ini.ReadDouble("SCANPARA", "SKIPACC", 800.0);
  s.m_iBmpMode = ini.ReadInt("SCANPARA", "BMPMODE", 1);
  s.m_iLaserDelay = ini.ReadInt("SCANPARA", "LASERDELAY", 300);
  s.m_iLaserTime = ini.ReadInt("SCANPARA", "LASERTIME", 1000);
  // The same keys are read again at the end of LoadControllerKeys, so the record ends with these
  // values either way.
  ReadTagAndVersions(ini, r);
  // This must run after LoadVelocity, which stores the raw values; from here on both are at most
  // 100.
  s.m_uYuji1 = std::min(s.m_uYuji1, 100u);
  s.m_uYuji2 = std::min(s.m_uYuji2, 100u);
}

void CQuelmarkDoc::LoadControllerKeys(IniFile& ini) {
  CAppState& s = state_;
  _SysParamSet& r = s.m_sysParam;
  const char* sys = "SYS_PARA";
  for (int i = 0; i < 3; ++i) {
    const int pulse = ini.ReadInt(sys, Numbered("PULSE", i).c_str(), 400);
    // A 0 in the file is replaced by 400, while negative values are kept as read.
    s.m_iPulse[i] = pulse == 0 ? 400 : pulse;
  }
  s.m_bHomeXY = ReadBool(ini, sys, "HOME_XY", 1);
  s.m_bHomeZ = ReadBool(ini, sys, "HOME_Z", 0);
  r.noPowerOnHoming = Byte(ini.ReadInt(sys, "STARTHOME", 0));
  s.m_iTestTime = ini.ReadInt(sys, "TEST_TIME", 100);
  r.protectFlags = Byte(ini.ReadInt(sys, "WaterProtect", 0));
  r.pulsesPerMetreX2 = static_cast<std::uint32_t>(ini.ReadInt(sys, "iPulesX2", 400));
  r.gasMode = Byte(ini.ReadInt(sys, "GAS", 0));
  r.pulseFlags = Byte(ini.ReadInt(sys, "PULESDIR", 0));
  // The step length is read as a real, cut to a whole number and stored unsigned.
  r.stepLengthUm = static_cast<std::uint32_t>(WholeOf(ini.ReadDouble(sys, "STEPLEN", 50000.0)));
  // A password never set stays an empty key: its default is hashed when it is
  // first checked, not at every first start.
  s.m_userPassword = LoadPasswordSetting(ini, sys, "sPassWord");
  s.m_vendorPassword = LoadPasswordSetting(ini, sys, "VPassWord");
  s.m_masterPassword = LoadPasswordSetting(ini, sys, "MPassWord");
  // The master-password switch defaults to on.
  s.m_bMasterPassword = ReadBool(ini, sys, "MPassWordOn", 1);
  for (int i = 0; i < 2; ++i)
    r.laserMode[i] =
        static_cast<std::uint16_t>(ini.ReadInt(sys, Numbered("OpenDelayTime", i).c_str(), 0));
  // The compensation steps are stored as signed 16-bit values and default to 1.
  r.gapCompX = static_cast<std::int16_t>(ini.ReadInt(sys, "CompsateStep0", 1));
  r.gapCompY = static_cast<std::int16_t>(ini.ReadInt(sys, "CompsateStep1", 1));
  ReadTagAndVersions(ini, r);
}

void CQuelmarkDoc::LoadDisplay(IniFile& ini) {
  CAppState& s = state_;
  const char* ui = "JIEMIAN";
  s.m_dMoveStepMin = ini.ReadDouble(ui, "MoveStepMin", 1.0);
  s.m_dCopyStepMin = ini.ReadDouble(ui, "CopyStepMin", 1.0);
  s.m_iNet = ini.ReadInt(ui, "NET", 0);
  s.m_iNetJiange = ini.ReadInt(ui, "NETJIANGE", 50);
  s.m_iVirual = ini.ReadInt(ui, "VIRUAL", 0);
  s.m_iHatchSolid = ini.ReadInt(ui, "HatchSolid", 1);
  s.m_bBxzd = ReadBool(ini, ui, "BXZD", 0);
  // The language is stored in the controller record, not in the state's own fields.
  s.m_sysParam.language = Byte(ini.ReadInt(ui, "LANGUAGE", 0));
  s.m_dWidth = ini.ReadDouble(ui, "WIDTH", 1000.0);
  s.m_dHeight = ini.ReadDouble(ui, "HEIGHT", 800.0);
  s.m_dWidthReal = ini.ReadDouble(ui, "WIDTH_REAL", 1000.0);
  s.m_dHeightReal = ini.ReadDouble(ui, "HEIGHT_REAL", 800.0);
  s.m_dZLenReal = ini.ReadDouble(ui, "ZLEN_REAL", 2000.0);
  s.m_iPos = ini.ReadInt(ui, "POS", 0);
  s.m_iResolution = ini.ReadInt(ui, "RESOLUTION", 0);
  // A controller's travel, when the record holds one, wins over the file.
  if (s.m_sysParam.tableWidthUm > 1000) {
    // Each value is read as int32 and scaled by 0.001, so 1200000 becomes 1200.0. A record value
    // that reads as 1 or less after scaling is replaced just below.
    s.m_dWidthReal = static_cast<std::int32_t>(s.m_sysParam.tableWidthUm) * 0.001;
    s.m_dHeightReal = static_cast<std::int32_t>(s.m_sysParam.tableHeightUm) * 0.001;
    s.m_dZLenReal = static_cast<std::int32_t>(s.m_sysParam.zTravelUm) * 0.001;
  }
  // The negated test also replaces NaN. Any width or height of 1.0 or less falls back to 1000 or
  // 800.
  if (!(s.m_dWidthReal > 1.0)) s.m_dWidthReal = 1000.0;
  if (!(s.m_dHeightReal > 1.0)) s.m_dHeightReal = 800.0;
  // The document's table size follows the same real-or-not choice as AppOrderSource::TableSize.
  // PrefillRecord writes these values into the record.
  m_tableWidth = s.m_iVirual != 0 ? s.m_dWidthReal : s.m_dWidth;
  m_tableHeight = s.m_iVirual != 0 ? s.m_dHeightReal : s.m_dHeight;
}

void CQuelmarkDoc::LoadPathAndPreview(IniFile& ini) {
  CAppState& s = state_;
  s.m_iPathMode = ini.ReadInt("PATH", "PATH_MODE", 0);
  // ReadInt is used here, so a fractional value in the file is not kept; SEND_LEN is read the same
  // way.
  s.m_dBlockHeight = ini.ReadInt("PATH", "BLOCK_HEIGHT", 0);
  s.m_iSendMode = ini.ReadInt("SEND", "SEND_MODE", 0);
  s.m_dSendLen = ini.ReadInt("SEND", "SEND_LEN", 0);
  const char* pv = "PREVIEW";
  s.m_iDXF = ini.ReadInt(pv, "DXF", 0);
  s.m_iPLT = ini.ReadInt(pv, "PLT", 0);
  // Closing defaults to on. The file dialog later changes this value from its check box.
  s.m_iClose = ini.ReadInt(pv, "CLOSE", 1);
  s.m_iView = ini.ReadInt(pv, "VIEW", 1);
  s.m_bFilterLine = ReadBool(ini, pv, "FilterLine", 0);
  s.m_bDstGuanghua = ReadBool(ini, pv, "DstGuanghua", 1);
  s.m_dFilterLen = ini.ReadDouble(pv, "FilterLen", 0.2);
  s.m_dCloseLen = ini.ReadDouble(pv, "CLOSE_LEN", 0.2);
  s.m_iCenter = ini.ReadInt(pv, "CENTER", 1);
  s.m_bRDxfFont = ReadBool(ini, pv, "bRDxfFont", 0);
  s.m_bRotate = ReadBool(ini, pv, "bRotate", 0);
}

void CQuelmarkDoc::LoadHeadsAndLimits(IniFile& ini) {
  CAppState& s = state_;
  const char* mh = "MULHEAD";
  s.m_iMulEnable = ini.ReadInt(mh, "MulEnable", 0);
  s.m_dMinDis = ini.ReadDouble(mh, "MinDis", 0.0);
  s.m_dMinDisY = ini.ReadDouble(mh, "MinDisY", 0.0);
  s.m_dWorkDis = ini.ReadDouble(mh, "WorkDis", 0.0);
  s.m_dMirDis = ini.ReadDouble(mh, "MirDis", 0.0);
  s.m_iWorkStyle = ini.ReadInt(mh, "WorkStyle", 0);
  s.m_iNumEnable = ini.ReadInt(mh, "NumEnable", 0);
  s.m_iWorkNum = ini.ReadInt(mh, "WorkNum", 0);
  s.m_iLianXu = ini.ReadInt(mh, "LianXu", 0);
  s.m_dErrRadius = ini.ReadDouble(mh, "ErrRadius", 0.0);
  s.m_iAutoBreak = ini.ReadInt(mh, "AutoBreak", 1);
  s.m_iAddObjYh = ini.ReadInt(mh, "iAddObjYh", 0);
  s.m_iPen = ini.ReadInt(mh, "iPen", 0);
  s.m_bPenHight = ReadBool(ini, mh, "bPenHight", 0);
  s.m_bRedLaser2 = ReadBool(ini, mh, "bRedLaser2", 0);
  s.m_dPenOffx = ini.ReadDouble(mh, "dPenOffx", 0.0);
  s.m_dPenOffy = ini.ReadDouble(mh, "dPenOffy", 0.0);
  s.m_iUpPenTime = ini.ReadInt(mh, "UpPenTime", 0);
  s.m_iDownPenTime = ini.ReadInt(mh, "DownPenTime", 0);

  PathSortParam& p = s.m_pathSort;
  const char* ps = "PATHSORTPARA";
  p.Lay = ReadBool(ini, ps, "Lay", 1);
  p.Nest = ReadBool(ini, ps, "Nest", 1);
  p.StDir = ReadBool(ini, ps, "StDir", 0);
  p.Start = ReadBool(ini, ps, "Start", 0);
  p.Block = ReadBool(ini, ps, "Block", 1);
  p.BlockH = ini.ReadDouble(ps, "BlockH", 200.0);
  p.Dir = ini.ReadInt(ps, "Dir", 0);
  p.iVelType = ini.ReadInt(ps, "iVelType", 1);
  p.iObjStartPos = ini.ReadInt(ps, "iObjStartPos", 0);
  p.nBlock = ini.ReadInt(ps, "nBlock", 1);
  p.bModel = ReadBool(ini, ps, "bModel", 0);
  // The clamp changes only the in-memory options; the file keeps whatever values it holds.
  ClampLoadedOptions(p);  // in memory only: the file keeps what it holds
  // Stored as 1 or 0.
  s.m_bJianxi = ReadBool(ini, ps, "Bjianxi", 0) ? 1 : 0;

  const char* v = "VENDOR";
  s.m_dMaxStartVel = ini.ReadDouble(v, "MAXSTARTVEL", 50.0);
  s.m_dMaxVel = ini.ReadDouble(v, "MAXVEL", 2000.0);
  s.m_dMaxAcc = ini.ReadDouble(v, "MAXACC", 20000.0);
  s.m_dMaxJerk = ini.ReadDouble(v, "MAXJERK", 200000.0);
  s.m_dMaxBmpStartVel = ini.ReadDouble(v, "MAXBMPSTARTVEL", 80.0);
  s.m_dMaxBmpVel = ini.ReadDouble(v, "MAXBMPVEL", 3000.0);
  s.m_dMaxBmpAcc = ini.ReadDouble(v, "MAXBMPACC", 30000.0);
  s.m_dMaxBmpJerk = ini.ReadDouble(v, "MAXBMPJERK", 200000.0);
  ini.ReadInt("CUSTOMER", "CustomYDir", 0);  // the key exists; the switch starts at 0
  s.m_iCustomYDir = 0;
  // DERRORLEN belongs to VEL_PARA but is read last, so on a first start its key is added after the
  // vendor keys.
  s.m_dErrorLen = ini.ReadDouble("VEL_PARA", "DERRORLEN", 0.1);
}

// Runs only when no controller is open. It builds the record from the settings just loaded, so it
// must follow LoadDisplay and LoadHeadsAndLimits.
void CQuelmarkDoc::PrefillRecord() {
  CAppState& s = state_;
  _SysParamSet& r = s.m_sysParam;
  r.originCorner = Byte(s.m_iPos);
  r.zDirection = Byte(s.m_iControllerOption);
  // The table size is scaled by 1000 and cut to a whole number, so 1000.0 becomes 1000000.
  r.tableWidthUm = static_cast<std::uint32_t>(WholeOf(m_tableWidth * 1000.0));
  r.tableHeightUm = static_cast<std::uint32_t>(WholeOf(m_tableHeight * 1000.0));
  r.dualHead = Byte(s.m_iMulEnable);
}

int GetOriginCorner() {
  // Reads the global g_appState, not any document's state_.
  return g_appState.m_iPos;
}
