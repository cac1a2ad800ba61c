#pragma once
// The application: the start-up sequence (language, single instance,
// document, main frame and drawing, language texts, the window shown), the
// shut-down sequence, and the commands the application handles itself
// (About, the service web page, help, new drawing, exit).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/win_types.h"
#include "platform/dialogs/dialog.h"
#include "platform/loop/message_loop.h"
#include "platform/system/single_instance.h"
#include "platform/window/dropped_files.h"

class CAppState;
class CViewInterface;
class CMotionMgr;
class CMainFrame;
class CQuelmarkDoc;

// A later start's request reaches the running instance as this message.
inline constexpr UINT kInstanceRequestMessage = WM_APP + 1;
// The controller link's answer reaches the main window as this message.
inline constexpr UINT kLinkFoundMessage = WM_APP + 2;
// The drawing named on the command line is opened when the main window
// takes this message, once the loop runs: the program's parts above the
// shell (the machine panel's pages, the bars' commands) are in place by then
// and the window speaks the language in use, so that a question the open
// asks shows over the whole window.
inline constexpr UINT kOpenStartDrawingMessage = WM_APP + 3;
// The main window's timer that confirms the requests taken up to their
// senders once they have settled.
inline constexpr UINT_PTR kSettleTimer = 0x5E77;
// The service web page: a setting ("CUSTOMER" "ServiceUrl" of "Config.ini").
inline constexpr const char* kDefaultServiceUrl = "https://quelmark.example/service";

class CQuelmarkApp {
 public:
  // Sets the kernel's per-object user-data count (13) before any kernel
  // object of the program exists.
  explicit CQuelmarkApp(CAppState& state);
  CQuelmarkApp();  // on the program's state
  ~CQuelmarkApp();
  CQuelmarkApp(const CQuelmarkApp&) = delete;
  CQuelmarkApp& operator=(const CQuelmarkApp&) = delete;
  CAppState& State() { return state_; }

  // `args` are the command-line arguments after the program name; `name`
  // names the single instance (the executable's base name). FALSE ends the
  // program at once (a later start handed over, or told that the running
  // program did not answer; a registration switch; the window could not be
  // made). A later start whose drawing the running program did not open
  // says so on stderr, naming its drawing and why; one that got no answer
  // says so in a box; both end with 1 (ExitInstance).
  BOOL InitInstance(const std::vector<std::string>& args, const std::string& name = "quelmark");
  int ExitInstance();
  // The message loop until the main window is gone; answers the exit code.
  int Run();

  // The framework's open of one drawing (the command line, a later start's
  // hand-over, the recent files, the framework's open command): the
  // document's open, and the recent-file list when it opened; a path that
  // is no file is said in a box naming it.
  bool OpenDocumentFile(const std::string& path);
  // 57601: the framework's file dialog, then OpenDocumentFile.
  void OnFileOpen();
  // WM_DROPFILES on the main window: the first dropped file opens through
  // OpenDocumentFile; the drop handle is freed.
  void OnDropFiles(HDROP drop);
  // 57600: a new drawing, once a modified one was saved or let go.
  void OnFileNew();
  // 57616..57619: the recent file at `index`, opened through
  // OpenDocumentFile; a file that is gone leaves the list, with a message.
  void OnOpenRecentFile(int index);
  void OnAppAbout();
  void OnSoftwareUpdate();

  CMainFrame* MainFrame() const { return m_frame.get(); }
  CQuelmarkDoc* Document() const { return m_document.get(); }
  CViewInterface* View() const { return m_view.get(); }
  platform::SingleInstance* Instance() const { return m_instance.get(); }

  int m_language = 2052;
  int m_threadLocale = 2052;  // 2052, 1028 or 1033 by the language
  // Where the controller link comes from (the link library's singleton in
  // the program); asked once the start is known to be the first instance, on
  // a thread of its own: finding controllers waits for their answers, and
  // the window shows meanwhile. The link, and what an open one answered,
  // come back to the window as kLinkFoundMessage.
  std::function<CMotionMgr*()> m_linkSource;
  // Makes the drawing view (the program gives the view library's); without
  // one the frame's client area stays empty and the view's commands grey.
  std::function<std::unique_ptr<CViewInterface>(CQuelmarkDoc&, CAppState&)> m_viewFactory;
  // How often a start tries to become the first instance or hand over to
  // the running one, while that one is on its way out, and how long it
  // waits for the running one to say what became of its request.
  int m_startAttempts = platform::SingleInstance::kStartAttempts;
  int m_startVerdictWaitMs = platform::SingleInstance::kVerdictWaitMs;
  // Once the running one's word that its request arrived has begun, how
  // long a start waits for the rest of it (never past the wait for the
  // whole of it).
  int m_startReplyRestWaitMs = platform::SingleInstance::kReplyWaitMs;
  // How long a request taken up stays unconfirmed to its later start or
  // sender (milliseconds of GetTickCount). A close the window system was
  // asked for before the request came may reach the window only after it,
  // on a busy machine a second or more later: the window then goes, and
  // the start shows a window of its own, the sender's drawing opens in the
  // next program. 0: confirmed at once.
  DWORD m_requestSettleMs = kRequestSettleMs;
  static constexpr DWORD kRequestSettleMs = 2000;

 private:
  struct LinkSearch;
  // A request taken up, until its sender hears that it was kept: the
  // exchange file of a drawing handed over stays until then, so that a
  // sender told the program closed can hand it to the next one.
  struct TakenRequest {
    explicit TakenRequest(platform::SingleInstance::Reply way_back, std::string file = {},
                          std::string name = {})
        : reply(std::move(way_back)), exchange_file(std::move(file)), shown(std::move(name)) {}
    platform::SingleInstance::Reply reply;
    std::string exchange_file;  // empty for a start's request
    std::string shown;          // the drawing's name in the log
    DWORD due = 0;
    // What its sender hears once it has settled: taken, or the drawing
    // opened without the download it asked for (and why).
    platform::SingleInstance::Verdict verdict = platform::SingleInstance::Verdict::kTaken;
    std::string reason;
  };
  // A request that came while a dialog, a file dialog or a message box was
  // open, until the last is gone.
  struct HeldRequest {
    platform::SingleInstance::Request request;
    std::string drawing;        // the name of the drawing it opens; empty: none
    std::string exchange_file;  // a hand-over's copy
    // The person's own drawings (CQuelmarkDoc::PersonsDrawings) when it
    // came: one opened in the dialog meanwhile replaces it.
    std::uint64_t persons_drawings = 0;
    // Handled, it gave way to a drawing that came while its question showed.
    bool gave_way = false;
  };
  // A drawing held for a dialog and not opened, until the person is told.
  struct Unopened {
    std::string exchange_file;
    std::string line;  // its name and why, in the language in use
  };

  // The main window's messages the application answers; true when handled.
  bool OnFrameMessage(UINT message, WPARAM wparam);
  bool HandleRequests(UINT message);
  // A sender's drawing taken up: refused to its sender when it did not load
  // (the person kept theirs, or its reader refused it: why is what that
  // said), else kept until settled; a drawing still settling that it
  // replaces was never the person's to see, and its sender hears so.
  void TakeUpHandover(HeldRequest& held);
  // A later start's drawing opened: its start hears that it was taken once
  // settled, or why it did not open.
  void OpenStartDrawing(HeldRequest& held, const std::string& drawing);
  // Settled `m_requestSettleMs` after `since` (the layer's clock).
  void KeepUntilSettled(TakenRequest taken, DWORD since = GetTickCount());
  // WM_TIMER of the settle: the senders of requests kept long enough, and
  // not while the window decides whether it closes, hear that they were.
  void AnswerSettled();
  // The window goes: no request is taken any more, and every sender still
  // waiting hears that the program closes (and tries the next one). A
  // drawing whose sender is no longer there to hear it (its wait ran out
  // while a dialog held the drawing) is said on stderr and its file
  // removed; with `tell`, one that was never opened is told to the person
  // in a box first.
  void LetRequestsGo(bool tell);
  // The drawing a later start's request names (its command line's), or
  // empty.
  static std::string StartDrawing(const std::string& request);
  // A start that neither got its own window nor handed its request over:
  // the running program did not answer, or only in part (the language
  // text `text_id` says which). Said on stderr and in a box.
  void TellNotAnswered(int text_id);
  // The requests that came while a dialog, a file dialog or a message box
  // was open, kept until the last is gone and then handled as if they had
  // just come. The program keeps one drawing: a drawing held replaces one
  // held before it, whose sender hears so at once; the same file handed
  // over again replaces no drawing, only its earlier sender's wait.
  void DeferRequests(std::vector<platform::SingleInstance::Request> requests);
  // A request as it is held: the drawing it opens, and the person's
  // drawings by now.
  HeldRequest Hold(platform::SingleInstance::Request request) const;
  // A held drawing that will not be opened: its sender hears `reason`, the
  // person is told `line` once the dialog is gone (TellUnopened).
  void ReplaceHeld(HeldRequest& held, const std::string& reason, const std::string& line);
  // The held drawing `earlier` gives way to `later`, handed over after it.
  void GiveWay(HeldRequest& earlier, const std::string& later);
  // The request being handled while the question before its drawing
  // replaces a changed one shows (m_handling), else nullptr.
  HeldRequest* AskedAbout();
  // The request held, or asked about, that opens the very file `held`
  // opens (the same exchange copy, or the same drawing of a later start);
  // nullptr when none does.
  HeldRequest* WaitingWithSameFile(const HeldRequest& held);
  // One request handled: a hand-over taken up, a later start's drawing
  // opened; either confirmed to its sender once settled. While the question
  // before its drawing replaces a changed one shows, it is m_handling.
  void HandleRequest(HeldRequest& request);
  // The drawings held and not opened, named in one box.
  void TellUnopened();
  // A sender's hand-over request: the named exchange file checked and read,
  // then loaded through the frame's WM_USER+100/101; a refusal is logged
  // and loads nothing. True when the drawing replaced the one shown (a
  // window request: when it was valid). `file` names the exchange file
  // opened, which the caller removes before the sender is answered,
  // `shown` the name the drawing is shown by, and `why` the reason of a
  // refusal, which its sender hears.
  bool ReceiveHandover(const std::string& request, std::string& file, std::string& shown, std::string& why);
  void MapCommands();
  void StartLinkSearch();
  // The answer on the user-interface thread: the link attached, an open
  // controller's parameters applied, the connection pane updated.
  void OnLinkFound();
  // Waits for the search; a link it found and nobody took yet is attached,
  // so that exit releases it.
  void EndLinkSearch();
  void MapDocumentCommands();

  CAppState& state_;
  std::unique_ptr<platform::SingleInstance> m_instance;
  std::unique_ptr<CQuelmarkDoc> m_document;
  std::unique_ptr<CMainFrame> m_frame;
  std::unique_ptr<CViewInterface> m_view;
  std::unique_ptr<LinkSearch> m_linkSearch;
  std::vector<HeldRequest> m_deferredRequests;
  std::vector<TakenRequest> m_takenRequests;
  std::vector<Unopened> m_unopened;
  // The request whose drawing is opening; a drawing handed over while the
  // question before it shows takes its place (DeferRequests).
  HeldRequest* m_handling = nullptr;
  int m_deferHook = 0;  // the idle hook that waits for the dialogs to close
  std::string m_startDrawing;  // until kOpenStartDrawingMessage opens it
  // What the process ends with (ExitInstance): 1 for a later start whose
  // drawing the running program did not take up or that got no answer.
  int m_exitCode = 0;
};

// Loads the program's dialogs, menus and texts ("quelmark.res" in the
// resource folder); false with the reason in `error`.
bool LoadProgramResources(std::string* error);

// The About dialog (100): the company lines from "<company file>.ini" in the
// program folder (its name is language text 32968) and the program logo.
class CAboutDlg : public CDialog {
 public:
  static constexpr UINT IDD = 100;
  CAboutDlg();
  BOOL OnInitDialog() override;
};
