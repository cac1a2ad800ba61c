#pragma once
// The program's one document. Its constructor is the main settings loader:
// it reads "Config.ini" in the program folder once (writing every missing key
// with its default, so a first start leaves the file complete) into the two
// layer tables of its file module and into the program-wide state.
#include <string>

#include "cnc/module/file_module.h"
#include "platform/base/win_types.h"

class CAppState;
class CDialog;
class IniFile;

class CQuelmarkDoc {
 public:
  explicit CQuelmarkDoc(CAppState& state);
  CQuelmarkDoc();  // on the program's state
  ~CQuelmarkDoc();
  CQuelmarkDoc(const CQuelmarkDoc&) = delete;
  CQuelmarkDoc& operator=(const CQuelmarkDoc&) = delete;

  // "New": empties the drawing and the job-related state; FALSE (drawing
  // kept) while a simulation runs. Defined with the application
  // (app/new_document.cpp), as it reaches the view and the frame.
  BOOL OnNewDocument();
  BOOL IsModified() const { return m_modified; }
  void SetModifiedFlag(BOOL modified = TRUE) { m_modified = modified != FALSE; }
  const std::string& GetTitle() const { return m_title; }
  void SetTitle(const std::string& title) { m_title = title; }

  // One data value of the "BmpParameter" and "CircleParameter" tables: the
  // text before the first blank is the first number, the rest the second;
  // without a blank the first is 0 and the second the whole text.
  static void ParseNumberPair(const std::string& text, double& first, double& second);

  CFileModule m_fileModule;  // made first, destroyed last
  bool m_showStartPoints = false;
  int m_currentLayer = 0;
  int m_templateGroup = 1;
  CDialog* m_leadDialog = nullptr;  // the modeless lead dialog, once made (owned)
  bool m_countUnit = false;
  double m_tableWidth = 0.0;  // mm
  double m_tableHeight = 0.0;
  int m_pictureSizeMode = 1;
  double m_pictureWidth = 0.0;
  double m_pictureHeight = 0.0;
  double m_pictureNaturalWidth = 0.0;
  double m_pictureNaturalHeight = 0.0;
  double m_pasteOffset = 0.0;

 private:
  void LoadLayers(IniFile& ini);
  void LoadVectorLayers(IniFile& ini, LayerInfo& record);
  void LoadBitmapLayers(IniFile& ini, LayerInfo& record);
  void LoadTables(IniFile& ini);
  void LoadVelocity(IniFile& ini);
  void LoadSystem(IniFile& ini);
  void LoadControllerKeys(IniFile& ini);
  void LoadDisplay(IniFile& ini);
  void LoadPathAndPreview(IniFile& ini);
  void LoadHeadsAndLimits(IniFile& ini);
  void PrefillRecord();

  CAppState& state_;
  bool m_modified = false;
  std::string m_title;
};

// The machine origin corner 0..3 (JIEMIAN "POS") as loaded.
int GetOriginCorner();
// Number of objects the count-unit command counted (reset by the loader).
extern int g_countUnitObjects;
