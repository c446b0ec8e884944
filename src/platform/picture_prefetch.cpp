// picture_prefetch.cpp -- decoding a folder's pictures ahead, on a few worker threads.
//
// A guess at what the game will load next: the other pictures of the folder it loads from. Each
// result waits, kept with the file's size and change time, until its own load takes it; a file
// that changed meanwhile, or was never guessed, is decoded by the load itself. Errors are not
// reported here: the load reports them, at the moment it would have anyway.
#include "picture_prefetch.h"

#include <sys/stat.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr size_t MAX_FILES_PER_FOLDER = 64;
constexpr uintmax_t MAX_FILE_BYTES = uintmax_t(32) << 20;
constexpr unsigned MAX_WORKERS = 4;

struct FileStamp {
  long long size = -1;
  long long changedNs = -1;
  bool operator==(const FileStamp&) const = default;
};

struct Prefetched {
  PictureFormat format;
  FileStamp stamp;
  bool done = false;
  bool ok = false;
  DecodedPicture picture;
  std::string error;
};

bool Decode(const std::string& path, PictureFormat format, DecodedPicture* out,
            std::string* error) {
  return format == PictureFormat::Png ? DecodePng(path.c_str(), out, error)
                                      : DecodeBmp(path.c_str(), out, error);
}

// A regular file's size and change time; size -1 for anything else.
FileStamp StampOf(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
  return {info.st_size, info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec};
}

class Prefetcher {
 public:
  ~Prefetcher() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      queue_.clear();
    }
    for (std::thread& worker : workers_) worker.join();
  }

  void StartFolder(const std::string& folder) {
    std::vector<std::pair<std::string, PictureFormat>> found = ListFolder(folder);
    std::lock_guard<std::mutex> lock(mutex_);
    if (!folders_.insert(folder).second) return;
    for (auto& [path, format] : found) {
      if (results_.count(path)) continue;
      Prefetched& entry = results_[path];
      entry.format = format;
      entry.stamp = StampOf(path);
      queue_.push_back(path);
    }
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t wanted = std::min<size_t>({queue_.size(), MAX_WORKERS, cores});
    for (; running_ < wanted; ++running_) workers_.emplace_back([this] { Work(); });
  }

  // True with the result when path was prefetched as this format and is unchanged since.
  bool Take(const std::string& path, PictureFormat format, DecodedPicture* out,
            std::string* error, bool* ok) {
    std::unique_lock<std::mutex> lock(mutex_);
    auto found = results_.find(path);
    if (found == results_.end() || found->second.format != format) return false;
    Prefetched& entry = found->second;
    // Not started yet: decoding it here is as quick as waiting.
    auto queued = std::find(queue_.begin(), queue_.end(), path);
    if (queued != queue_.end()) {
      queue_.erase(queued);
      results_.erase(found);
      return false;
    }
    finished_.wait(lock, [&entry] { return entry.done; });
    const bool fresh = entry.stamp.size >= 0 && entry.stamp == StampOf(path);
    if (fresh) {
      *ok = entry.ok;
      *out = std::move(entry.picture);
      *error = std::move(entry.error);
    }
    results_.erase(found);
    return fresh;
  }

 private:
  // Largest file first: the longest decode starts at once rather than last, after the others.
  static std::vector<std::pair<std::string, PictureFormat>> ListFolder(const std::string& folder) {
    std::vector<std::tuple<uintmax_t, std::string, PictureFormat>> sized;
    std::error_code error;
    for (const fs::directory_entry& entry :
         fs::directory_iterator(folder.empty() ? "." : folder, error)) {
      if (sized.size() >= MAX_FILES_PER_FOLDER) break;
      std::error_code fileError;
      if (!entry.is_regular_file(fileError)) continue;
      const uintmax_t size = entry.file_size(fileError);
      if (fileError || size > MAX_FILE_BYTES) continue;
      const std::string extension = entry.path().extension().string();
      const std::string path = (fs::path(folder) / entry.path().filename()).string();
      if (extension == ".png") sized.emplace_back(size, path, PictureFormat::Png);
      if (extension == ".bmp") sized.emplace_back(size, path, PictureFormat::Bmp);
    }
    std::sort(sized.begin(), sized.end(), std::greater<>());
    std::vector<std::pair<std::string, PictureFormat>> found;
    for (auto& [size, path, format] : sized) found.emplace_back(std::move(path), format);
    return found;
  }

  void Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!queue_.empty()) {
      const std::string path = queue_.front();
      queue_.erase(queue_.begin());
      const PictureFormat format = results_[path].format;
      lock.unlock();
      Prefetched decoded;
      decoded.ok = Decode(path, format, &decoded.picture, &decoded.error);
      lock.lock();
      auto found = results_.find(path);
      if (found != results_.end()) {
        found->second.ok = decoded.ok;
        found->second.picture = std::move(decoded.picture);
        found->second.error = std::move(decoded.error);
        found->second.done = true;
      }
      finished_.notify_all();
    }
    --running_;
  }

  std::mutex mutex_;
  std::condition_variable finished_;
  std::set<std::string> folders_;
  std::map<std::string, Prefetched> results_;
  std::vector<std::string> queue_;
  std::vector<std::thread> workers_;
  size_t running_ = 0;  // workers still taking files from the queue
};

Prefetcher& ThePrefetcher() {
  static Prefetcher prefetcher;
  return prefetcher;
}

}  // namespace

bool DecodePicture(const char* path, PictureFormat format, DecodedPicture* out,
                   std::string* error) {
#ifndef __EMSCRIPTEN__  // the web build has no threads
  Prefetcher& prefetcher = ThePrefetcher();
  const std::string file = path;
  prefetcher.StartFolder(fs::path(file).parent_path().string());
  bool ok = false;
  if (prefetcher.Take(file, format, out, error, &ok)) return ok;
#endif
  return Decode(path, format, out, error);
}

void PrefetchPictureFolder(const std::string& folder) {
#ifndef __EMSCRIPTEN__
  ThePrefetcher().StartFolder(folder);
#else
  (void)folder;
#endif
}
