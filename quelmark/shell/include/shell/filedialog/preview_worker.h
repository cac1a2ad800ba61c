#pragma once
// The open-file dialog's preview worker: one thread at most, reading and
// drawing the last file asked for. A new request stops the running preview
// (its result is dropped) instead of waiting behind it; the finished
// picture is handed to a callback that must only pass it on (post it) to
// the user-interface thread.
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "cnc/module/file_module.h"
#include "shell/filedialog/preview_render.h"

class Dw_Operation;

class CPreviewWorker {
 public:
  using Done = std::function<void()>;

  // Reads with a copy of `tables` (the document's layer tables) and a
  // colour table of its own, so that no preview changes the document's
  // module or the program's colour table.
  CPreviewWorker(const CFileModule& tables, PreviewReader reader, Done done);
  // Stops a running preview and waits for the thread.
  ~CPreviewWorker();
  CPreviewWorker(const CPreviewWorker&) = delete;
  CPreviewWorker& operator=(const CPreviewWorker&) = delete;

  // Asks for a preview of `path` in an area of width × height; a preview
  // still running is stopped, one still waiting is replaced. Call it on the
  // thread that owns the program's colour table: the preview starts from a
  // copy of the table as it is now.
  void Request(const std::filesystem::path& path, const PreviewSettings& settings, int width,
               int height);
  // Stops what runs or waits and returns once the worker is idle.
  void StopAndWait();
  bool Busy() const { return busy_.load(); }
  // The last picture finished and not yet taken.
  std::optional<PreviewFrame> TakeFrame();
  // Previews that ran to their end, and the most that ever ran at once.
  int Finished() const { return finished_.load(); }
  int MostAtOnce() const { return most_at_once_.load(); }

 private:
  struct Job {
    std::filesystem::path path;
    PreviewSettings settings;
    int width = 0;
    int height = 0;
    std::vector<long> colours;  // the program's colour table when asked for
  };
  void Run();
  void Abort();

  CFileModule module_;
  PreviewReader reader_;
  Done done_;
  std::unique_ptr<Dw_Operation> op_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::optional<Job> pending_;
  std::optional<PreviewFrame> frame_;
  bool quit_ = false;
  bool working_ = false;  // a job taken and not yet ended
  bool abort_ = false;  // read by the readers; written through atomic_ref
  std::atomic<bool> busy_{false};
  std::atomic<int> running_{0};
  std::atomic<int> finished_{0};
  std::atomic<int> most_at_once_{0};
  std::thread thread_;
};
