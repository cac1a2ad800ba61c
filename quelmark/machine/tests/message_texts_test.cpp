// The messages jobs, the machine screens and the controller reporter show
// are looked up in the language files' [String] section by number. Many
// numbers there belong to menu commands and hold their labels, so a message
// that shares its number with a command shows the command's label instead.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "jobstream/context/job_messages.h"
#include "machine/download/job_values.h"
#include "machine/dotmatrix/dot_job.h"
#include "machine/files/file_list_pane.h"
#include "machine/jobfile/job_file_check.h"
#include "machine/jobfile/job_name.h"
#include "shell/language/language.h"
#include "shell/report/controller_result.h"

namespace {

struct Message {
  std::string what;
  int id;
};

std::vector<Message> ShownMessages() {
  std::vector<Message> out = {
      {"job: drawing beyond the table when ordered", job_text::kOrderBeyondWorkArea},
      {"job: file not created", job_text::kFileCreateError},
      {"job: frame beyond the working area", job_text::kBeyondWorkArea},
      {"job: no data", job_text::kNoData},
      {"job: not with two heads or continuous cut", job_text::kNotWithHeadsOrContinuous},
      {"job: beyond the machine range", job_text::kBeyondMachineRange},
      {"job: tiny data", job_text::kTinyData},
      {"job: simulation too large", job_text::kSimulationTooLarge},
      {"job: wrong setting", job_text::kWrongSetting},
      {"job: raster not available", job_text::kRasterNotAvailable},
      {"job: path planning failed", job_text::kPathPlanningFailed},
      {"job: job data error", job_text::kJobDataError},
      {"job: mode not available", job_text::kModeNotAvailable},
      {"job: two heads cut only", job_text::kHeadsCutOnly},
      {"job: no layout template", job_text::kNoLayoutTemplate},
      {"job: no groups in head division", job_text::kNoGroupsInHeadDivision},
      {"job: draw first", job_text::kDrawFirst},
      {"job: not continuous", job_text::kNotContinuous},
      {"job name: empty", kJobNameEmptyText},
      {"job name: space", kJobNameSpaceText},
      {"job name: illegal", kJobNameIllegalText},
      {"job name: too long", kJobNameTooLongText},
      {"laser file: cannot be opened", kJobFileOpenErrorText},
      {"download: start speed", kStartSpeedText},
      {"download: start acceleration", kStartAccelerationText},
      {"download: no template", kNoTemplateText},
      {"download: beyond the table", kBeyondTableText},
      {"download: virtual array", kVirtualArrayText},
      {"dot job: outside the table", dot_text::kOutsideTable},
      {"dot job: bad input", dot_text::kBadInput},
      {"files: choose a file to delete", file_pane_text::kChooseFileToDelete},
      {"files: busy", file_pane_text::kBusy},
      {"files: choose a file", file_pane_text::kChooseFile},
      {"files: delete all?", file_pane_text::kDeleteAllQuestion},
      {"controller: link lost", kCommunicationFailureText},
  };
  // Codes without a text of their own show the lookup's fallback on purpose.
  for (long code = 1; code < 74; ++code) {
    const int id = ControllerResultTextId(code);
    if (id != code) out.push_back({"controller code " + std::to_string(code), id});
  }
  return out;
}

language::LanguageFile ShippedLanguage(const char* name) {
  std::ifstream in(std::filesystem::path(QUELMARK_RESOURCES) / "lng" / name, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return language::ParseLanguageFile(bytes);
}

// Sections named by a number are the menus, bars and dialogs of that
// resource id; their keys are command or control ids.
bool IsLabelSection(const std::string& name) {
  return !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
}

TEST(MessageTexts, EveryMessageHasATextOfItsOwnInBothLanguages) {
  const std::vector<Message> messages = ShownMessages();
  for (const char* name : {"Chinese.lng", "English.lng"}) {
    const language::LanguageFile file = ShippedLanguage(name);
    ASSERT_NE(file.id, 0) << name;
    for (const Message& m : messages) {
      SCOPED_TRACE(std::string(name) + ", " + m.what + " (" + std::to_string(m.id) + ")");
      const std::string key = std::to_string(m.id);
      const std::string* text = file.Value("String", key);
      ASSERT_NE(text, nullptr);
      EXPECT_FALSE(text->empty());
      for (const auto& [section, entries] : file.sections) {
        if (!IsLabelSection(section)) continue;
        const auto label = entries.find(key);
        if (label != entries.end()) {
          EXPECT_NE(*text, label->second) << "the label of " << key << " in [" << section << "]";
        }
      }
    }
  }
}

}  // namespace
