#pragma once
// What the download roads share: the texts they show, how long the success
// box stays and how the controller is waited for after a transfer.
namespace download_road {

inline constexpr int kNoDataText = 32924;
inline constexpr int kDownloadedText = 32898;
inline constexpr int kSuccessSeconds = 3;
inline constexpr int kIdlePollMs = 100;
inline constexpr int kIdlePollLimitMs = 15000;

}  // namespace download_road
