/*
 * Buffered field writer and reader for the job file. JobOutput gathers fields in buffer_ and hands
 * them to the sink in pieces of at most kBufferBytes; a large block first flushes the buffer, so
 * bytes keep their file order, then goes to the sink directly. JobInput reads the descriptor
 * through buffer_, with consumed_ as the file offset and a failure that sticks until Seek. Seek
 * reuses buffered bytes when it can, and disk_read_to_, refilled_, passed_ and read_at_ feed
 * bytes_read().
 */
#include "jobfile/job_bytes.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace jobfile {

void JobOutput::Zeros(std::size_t n) {
  while (n > 0) {
    // Steps of at most 24 bytes, the most Room hands out at once.
    const std::size_t step = std::min<std::size_t>(n, 24);
    std::memset(Room(step), 0, step);
    n -= step;
  }
}

void JobOutput::Bytes(const void* data, std::size_t size) {
  // Only pieces under a quarter of the buffer (256 KiB) are copied into it.
  if (size < kBufferBytes / 4) {
    if (buffer_.size() + size > kBufferBytes) Flush();
    const auto* p = static_cast<const std::uint8_t*>(data);
    buffer_.insert(buffer_.end(), p, p + size);
    return;
  }
  // Buffered bytes go first so the large block lands after them in the file.
  Flush();
  // Counted even when the sink has failed, so offset() still names where the bytes belong.
  sent_ += size;
  if (!failed_ && !sink_.Put(static_cast<const std::uint8_t*>(data), size)) failed_ = true;
}

void JobOutput::Flush() {
  if (!failed_ && !buffer_.empty() && !sink_.Put(buffer_.data(), buffer_.size())) failed_ = true;
  // sent_ grows even for a failed or skipped Put, keeping offset() in step with the fields
  // written.
  sent_ += buffer_.size();
  buffer_.clear();
}

bool JobOutput::Finish() {
  Flush();
  return !failed_;
}

JobInput::JobInput(int fd, std::uint64_t size) : fd_(fd), file_size_(size), size_(size) {
  // Room for the first read, capped at the buffer size, plus 24 bytes, the most one Take asks for.
  buffer_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(size, kBufferBytes)) + 24);
}

std::size_t JobInput::ReadRaw(std::uint8_t* into, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = read(fd_, into + done, size - done);
    // A signal retries the read; end of file or another error stops it with the count so far.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

bool JobInput::Fail() {
  failed_ = true;
  // kNoBuffer keeps a later Seek from reusing bytes that no longer match the file position.
  pos_ = end_ = 0;
  buffer_at_ = kNoBuffer;
  return false;
}

bool JobInput::Fill(std::size_t need) {
  if (failed_) return false;
  const std::size_t kept = end_ - pos_;
  // Unread bytes move to the front and buffer_at_ follows, so it still names buffer_[0]'s offset:
  // at 1000 with pos_ 300 and end_ 302, the 2 kept bytes now sit at 1300 and the read continues
  // from 1302.
  std::memmove(buffer_.data(), buffer_.data() + pos_, kept);
  buffer_at_ += pos_;
  pos_ = 0;
  end_ = kept;
  // Never past the size the file had when it was opened: a file that grows
  // meanwhile is read as it was measured.
  const std::uint64_t unread = file_size_ - buffer_at_ - kept;
  const std::size_t want =
      static_cast<std::size_t>(std::min<std::uint64_t>(buffer_.size() - kept, unread));
  const std::uint64_t from = buffer_at_ + kept;
  const std::size_t got = ReadRaw(buffer_.data() + kept, want);
  end_ += got;
  // A buffer that let go of bytes reads them again: that is work too.
  if (from < disk_read_to_) refilled_ += std::min<std::uint64_t>(got, disk_read_to_ - from);
  disk_read_to_ = std::max(disk_read_to_, from + got);
  // The file ended before `need` bytes were held.
  if (end_ < need) return Fail();
  return true;
}

bool JobInput::Bytes(std::span<std::uint8_t> out) {
  if (failed_) return false;
  // Checked against the limit, not just the file's end.
  if (out.size() > remaining()) return Fail();
  const std::size_t from_buffer = std::min(out.size(), end_ - pos_);
  std::memcpy(out.data(), buffer_.data() + pos_, from_buffer);
  pos_ += from_buffer;
  consumed_ += from_buffer;
  const std::size_t rest = out.size() - from_buffer;
  if (rest == 0) return true;
  // The rest is read straight into `out`; the buffer is left empty at the new offset.
  if (ReadRaw(out.data() + from_buffer, rest) != rest) return Fail();
  consumed_ += rest;
  disk_read_to_ = std::max(disk_read_to_, consumed_);
  pos_ = end_ = 0;
  buffer_at_ = consumed_;
  return true;
}

bool JobInput::Skip(std::uint64_t n) {
  if (failed_) return false;
  if (n > remaining()) return Fail();
  const std::size_t from_buffer = static_cast<std::size_t>(std::min<std::uint64_t>(n, end_ - pos_));
  pos_ += from_buffer;
  consumed_ += from_buffer;
  std::uint64_t rest = n - from_buffer;
  if (rest == 0) return true;
  // Every buffered byte was taken above, so the file position equals consumed_ and SEEK_CUR lands
  // at consumed_ + rest.
  if (lseek(fd_, static_cast<off_t>(rest), SEEK_CUR) < 0) return Fail();
  consumed_ += rest;
  pos_ = end_ = 0;
  buffer_at_ = consumed_;
  return true;
}

void JobInput::Limit(std::uint64_t end) {
  // Never before the offset nor past the current limit: with size_ 5000 and consumed_ 1200,
  // Limit(900) gives 1200 (nothing left) and Limit(8000) keeps 5000.
  size_ = std::clamp(end, consumed_, size_);
}

bool JobInput::Seek(std::uint64_t at) {
  if (at > file_size_) return Fail();
  size_ = file_size_;
  failed_ = false;
  // The target may equal the buffer's end; then the next Take refills from there.
  if (buffer_at_ != kNoBuffer && at >= buffer_at_ && at - buffer_at_ <= end_) {
    pos_ = static_cast<std::size_t>(at - buffer_at_);
    // MoveTo closes the current pass into passed_ before the offset jumps.
    MoveTo(at);
    return true;
  }
  if (lseek(fd_, static_cast<off_t>(at), SEEK_SET) < 0) return Fail();
  MoveTo(at);
  buffer_at_ = at;
  pos_ = end_ = 0;
  return true;
}

bool JobInput::ReadAt(std::uint64_t at, std::span<std::uint8_t> out) const {
  // Counted before the bounds check, failed tries included.
  read_at_ += out.size();
  // Compared as a difference so at plus size cannot overflow. pread leaves the file position
  // alone, so the buffer's state stays valid.
  if (at > file_size_ || out.size() > file_size_ - at) return false;
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n =
        pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(at + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace jobfile
