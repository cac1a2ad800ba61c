#pragma once
// The download dialog: names the job, sets the count, start, park and feed,
// then downloads the drawing as a controller job under its progress bar,
// saves the job as a laser file, or sends a laser file from disk. Modeless,
// made hidden by the machine panel and kept for the panel's life.
#include <cstdint>
#include <string>

#include "platform/dialogs/dialog.h"

class CAppState;
class CQuelmarkView;

class CDownloadDlg : public CDialog {
 public:
  static constexpr UINT IDD = 160;
  static constexpr int kName = 1220;
  static constexpr int kAutoName = 1586;
  static constexpr int kInterval = 1208;
  static constexpr int kCountStyle = 1209;
  static constexpr int kCount = 1207;
  static constexpr int kStartMode = 1206;
  static constexpr int kStartPosition = 1275;
  static constexpr int kParkMode = 1210;
  static constexpr int kParkPosition = 1276;
  static constexpr int kFeedMode = 1211;
  static constexpr int kFeedSettings = 1274;
  static constexpr int kDownload = 1081;
  static constexpr int kSaveFile = 1585;
  static constexpr int kSendFile = 1082;
  static constexpr int kProgress = 1224;
  static constexpr int kReoptimise = 1289;

  CDownloadDlg(CAppState& state, CWnd* parent);
  // Makes the window hidden, as a child of the panel.
  BOOL Create(CWnd* parent);

  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override { OnClose(); }
  // The settings again (all but the last name), the enables, the record's
  // start, park and count, and the feed values.
  void LoadSettings();
  void Reload() { LoadSettings(); }

  void OnDownload();
  void OnSaveJobFile();
  void OnSendJobFile();
  void OnStartPosition();
  void OnParkPosition();
  void OnFeedSettings();
  void OnClose();

  // Sends the current drawing to the controller as the job `name` (UTF-8,
  // at most eight controller bytes): parameters read, the name asked about
  // when it exists (interactive) or overwritten (not), ordered when the
  // order is not valid, re-optimise is set or the call is not interactive,
  // built, thumbnailed and downloaded under the progress bar and the
  // transfer's box (whose Stop ends it, said in a box). True only when the
  // controller stored the job; false at once while another job goes.
  bool DownloadJob(const std::string& name, bool interactive);

  // The dialog's values.
  std::string m_name;
  int m_startMode = 0;
  int m_parkMode = 0;
  int m_feedMode = 0;
  int m_countStyle = 0;
  int m_count = 1;
  int m_interval = 0;
  bool m_reoptimise = false;
  int m_checkTime = 0;
  // The "SEND" feed values.
  int m_feedOrder = 0;
  int m_feedKind = 0;
  double m_feedLength = 0.0;
  int m_pressTime = 200;
  bool m_horizontalFeed = false;

 private:
  CQuelmarkView* View() const;
  void ReadSettings(bool with_name);
  void FillLists();
  void UpdateEnables();
  void ShowValues();
  // The controls' values into the dialog; false when a number is not one.
  bool TakeValues();
  void WriteDownloadKeys();
  void ComputeFeedValues(bool continuous);
  void ShowMessage(int text_id, int focus = 0);
  void Refuse(int text_id, int focus = 0);
  bool SendJobBytes(const std::string& name, const unsigned char* data, long length);
  // False, after message 32924, when nothing of the drawing lies on an
  // output layer, so that no controller or file is asked about a job that
  // would cut nothing.
  bool MayCut();
  // The success box over a stored job, then the dialog hidden however the
  // box was left.
  void ConfirmStored();

  // Continuous cut, with one head or two on one beam: the counts and the
  // feed taken again for it, built by the continuous-cut builder and sent;
  // then the controller is given up to 15 s to become idle, whatever the
  // download did. True when the controller stored the job.
  bool DownloadContinuousCutJob(const std::string& name);
  // What a variant road does after its own build: the estimate, the job file
  // sent under the progress bar and the success box. True when stored.
  bool SendBuiltJob(const std::string& name);
  // Empty count and interval edits read as 1 and 0 (the host road can leave
  // them empty); the record takes the start, park, count and interval shown.
  void TakeRecordCounts();

  CAppState& state_;
};
