#pragma once
// Texts of a DXF file as the kernel keeps them: bytes of the program code
// page. Files of version AC1021 and later are UTF-8; older ones are in the
// code page their header names ($DWGCODEPAGE, e.g. ANSI_936 for GBK), and
// taken as the program's own when it names none. A character the program
// code page cannot hold becomes the file format's escape "\U+XXXX".
#include <string>
#include <string_view>

class DxfStringDecoder {
 public:
  // The header's $ACADVER value ("AC1021" and later are UTF-8).
  void SetVersion(std::string_view acadver);
  // The header's $DWGCODEPAGE value ("ANSI_936", "ANSI_1252", "DOS437").
  void SetCodePage(std::string_view name);

  std::string ToKernel(std::string_view bytes) const;

 private:
  bool utf8_ = false;
  int code_page_ = 0;  // 0: the program's
};
