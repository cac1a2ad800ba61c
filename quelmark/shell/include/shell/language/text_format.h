#pragma once
// Filling a language text's place holders and writing the figures that
// messages tell a person.
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

// `text` with "%1", "%2" ... replaced by the arguments in order; a place
// holder without an argument stays as it is.
std::string FormatText(std::string text, std::initializer_list<std::string> arguments);
std::string FormatText(std::string text, const std::vector<std::string>& arguments);
// A file's size as a person reads it: bytes below a kilobyte, else KB or
// MB with one decimal (the byte word is language text 34976).
std::string FileSizeText(std::uintmax_t bytes);
// The size of the file at `path` so written; "?" when it cannot be read.
std::string FileSizeText(const std::filesystem::path& path);
