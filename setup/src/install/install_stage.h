#pragma once
// The folder an installation is written into before it replaces the install
// folder: made beside it, it starts out holding everything the install folder
// holds (hard links, or copies where a link cannot be made), so that writing
// a file there never touches the installation in place.
#include <string>

namespace setup {

class InstallStage {
 public:
  InstallStage() = default;
  ~InstallStage();
  InstallStage(const InstallStage&) = delete;
  InstallStage& operator=(const InstallStage&) = delete;

  // Makes the stage for `target` (a folder path ending in '/'); false when
  // it cannot be made or filled.
  bool Prepare(const std::string& target);
  // The stage's path for a path below the target.
  std::string PathFor(const std::string& final_path) const;
  // Creates (replacing whatever the stage holds at `final_path`) a new
  // file; the descriptor, or -1.
  int CreateFile(const std::string& final_path) const;
  // Swaps the stage in with one rename and removes what was replaced.
  bool Commit();
  // Removes the stage (also done when the object goes uncommitted).
  void Discard();

 private:
  std::string target_;  // without its trailing '/'
  std::string stage_;
  bool committed_ = false;
};

}  // namespace setup
