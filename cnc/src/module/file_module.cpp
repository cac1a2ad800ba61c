/*
 * Builds, copies and tears down a module's state and colour tables. The shared table
 * m_lIcolor_List is allocated and filled by the first module that finds it null, and later modules
 * use it. A module may also hold a private table, which Colours prefers. The picture and drawing
 * readers here answer 1 without reading anything, and bitmap export refuses with a report.
 */
#include "cnc/module/file_module.h"

#include "cadcore/kernel/object.h"

CFileModule::CFileModule() {
  if (m_lIcolor_List != nullptr) return;  // another module holds the table
  m_ownColours = std::make_unique<long[]>(kColorTableSize);
  m_lIcolor_List = m_ownColours.get();
  Init_Color_list();
}

CFileModule::~CFileModule() {
  m_ArrayLayout.vTemplateId.clear();
  m_ArrayLayout.vTemplateObj.clear();
  m_iArrayRows = 0;
  m_iArrayCols = 0;
  // The own table is freed together with m_ownColours, so the shared pointer is cleared only while
  // it still names that table.
  if (m_ownColours != nullptr && m_lIcolor_List == m_ownColours.get()) m_lIcolor_List = nullptr;
}

// Delegates to assignment. m_ownColours stays null in a copy, so a copy never owns the shared
// table.
CFileModule::CFileModule(const CFileModule& other) {
  *this = other;
}

CFileModule& CFileModule::operator=(const CFileModule& other) {
  if (this == &other) return *this;
  m_iFileHead = other.m_iFileHead;
  m_vLayInfo = other.m_vLayInfo;
  m_vBmpLayInfo = other.m_vBmpLayInfo;
  m_vUsedLay = other.m_vUsedLay;
  m_dCloseTol = other.m_dCloseTol;
  m_bGroupFill = other.m_bGroupFill;
  m_ArrayLayout = other.m_ArrayLayout;
  m_iArrayRows = other.m_iArrayRows;
  m_iArrayCols = other.m_iArrayCols;
  m_dFilterTol = other.m_dFilterTol;
  m_dPltUnit = other.m_dPltUnit;
  m_pOperation = other.m_pOperation;
  m_lRowBufSize = other.m_lRowBufSize;
  m_dSmoothDrop = other.m_dSmoothDrop;
  m_iObjNo = other.m_iObjNo;
  m_iObjRow = other.m_iObjRow;
  m_iObjCol = other.m_iObjCol;
  m_report = other.m_report;
  // The shared colour table stays with its owner; a private one is copied.
  if (other.m_privateColours != nullptr)
    UsePrivateColours(other.m_privateColours.get());
  else
    m_privateColours.reset();
  return *this;
}

void CFileModule::UsePrivateColours(const long* from) {
  if (m_privateColours == nullptr) m_privateColours = std::make_unique<long[]>(kColorTableSize);
  // A null source leaves every slot 0.
  for (int i = 0; i < kColorTableSize; ++i) m_privateColours[i] = from != nullptr ? from[i] : 0;
}

long* CFileModule::Colours() const {
  return m_privateColours != nullptr ? m_privateColours.get() : m_lIcolor_List;
}

long CFileModule::ReadBmp(const std::filesystem::path&) {
  return 1;  // pictures are imported by the program itself
}

long CFileModule::ReadJpeg(const std::filesystem::path&) {
  return 1;
}

long CFileModule::ReadDwg2(const std::filesystem::path&) {
  return 1;
}

long CFileModule::SaveBmp(const std::filesystem::path&) {
  // Answering "written" here let the export report a file that was never made.
  m_report = ReadReport::Refused({});
  m_report.text_id = kTextNoBmpExport;
  return 0;
}
