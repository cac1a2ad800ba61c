#pragma once
// The import/export module: the layer tables that the document loads and
// the whole program reads, and the working values the readers share. One
// instance lives in the document.
#include <vector>

#include "cnc/base/layer_info.h"

class Dw_Operation;

class CFileModule {
 public:
  CFileModule();
  ~CFileModule();
  CFileModule(const CFileModule&) = default;
  CFileModule& operator=(const CFileModule&) = default;

  std::vector<LayerInfo> m_vLayInfo;     // vector layers 0..45 once loaded
  std::vector<LayerInfo> m_vBmpLayInfo;  // bitmap layers 0..45 once loaded
  std::vector<UsedLayer> m_vUsedLay;     // layers holding entities, in order
  double m_dCloseTol = 0.2;              // contour closing tolerance, mm
  bool m_bGroupFill = false;             // fill display of groups read from job files
  double m_dFilterTol = 0.2;             // duplicate-filter tolerance, mm
  Dw_Operation* m_pOperation = nullptr;  // the editing context readers work in
};
