#pragma once
// The text that keeps a QMainWindow's arrangement of bars and docks in a
// settings file: a format number, a hash of the frame's bar and dock names
// (so another frame's arrangement is not taken), a hash of the state and the
// state in base64. A value that does not check out in every part is refused.
#include <QByteArray>
#include <optional>
#include <string>
#include <string_view>

namespace platform::qt::detail {

inline constexpr const char* kArrangementKey = "QtArrangement";
inline constexpr int kArrangementVersion = 1;
// Far more than a main window with dozens of bars needs.
inline constexpr int kArrangementMaxText = 256 * 1024;

std::string EncodeArrangement(const QByteArray& state, const std::string& names);
std::optional<QByteArray> DecodeArrangement(std::string_view text, const std::string& names);

}  // namespace platform::qt::detail
