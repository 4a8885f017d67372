/*
 * Loads the manifest, picks the entries to make and lets a pool of threads work through them. Each
 * worker takes the next index from a shared atomic counter and hands the entry to generateEntry,
 * which paints a picture or obtains bytes by kind and puts the result in place through a temporary
 * file. A failed entry is reported and counted while the others go on. The contact sheet comes
 * after all workers have been joined, since it shows their files.
 */
#include "generate.h"

#include "canvas.h"
#include "manifest.h"
#include "outputs.h"
#include "painters.h"
#include "skeleton_model.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace busyday::assets {

namespace fs = std::filesystem;

namespace {

// The folder, beside the normal set, of the pictures at twice their size.
constexpr const char* kHdFolder = "hd";

bool writeBytes(const fs::path& path, const Bytes& bytes, std::string& error) {
  std::error_code ec;
  // The error code is not looked at here, because a folder that could not be made shows up as a
  // failed open below.
  fs::create_directories(path.parent_path(), ec);
  const fs::path temp = path.string() + ".part";
  {
    // The inner scope closes the stream, and so flushes its buffer, before the rename gives the
    // file its final name.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) {
      error = "cannot write '" + temp.string() + "'";
      return false;
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
      error = "short write to '" + temp.string() + "'";
      return false;
    }
  }
  // The temporary file lies in the same folder as the target, so the rename stays within one file
  // system and replaces an older file of that name.
  fs::rename(temp, path, ec);
  if (ec) {
    error = "cannot rename '" + temp.string() + "': " + ec.message();
    return false;
  }
  return true;
}

std::optional<Bytes> readFile(const fs::path& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read '" + path.string() + "'";
    return std::nullopt;
  }
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool makePicture(const AssetEntry& entry, const fs::path& path, int scale, std::string& error) {
  // The painter works in manifest points whatever the scale: a 100 x 50 entry at scale 2 is still
  // drawn as 100 x 50 but gives 200 x 100 pixels.
  Canvas canvas(entry.width, entry.height, scale);
  if (!paintPicture(entry, canvas, error)) return false;
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  const std::string temp = path.string() + ".part";
  if (!canvas.writePng(temp)) {
    error = "cannot write '" + temp + "'";
    return false;
  }
  fs::rename(temp, path, ec);
  if (ec) {
    error = "cannot rename '" + temp + "': " + ec.message();
    return false;
  }
  return true;
}

bool generateEntry(const Manifest& manifest, const AssetEntry& entry, const fs::path& outDir, std::string& error) {
  const fs::path path = outDir / entry.name;
  std::optional<Bytes> bytes;
  switch (entry.kind) {
    // Every picture twice: at its size, and at twice it in hd/ for big frames.
    case AssetKind::Picture:
      // The && skips the double-size picture when the normal one fails, so error keeps the first
      // cause.
      return makePicture(entry, path, 1, error) && makePicture(entry, outDir / kHdFolder / entry.name, 2, error);
    case AssetKind::Sound: bytes = makeSound(entry, error); break;
    case AssetKind::Speech: bytes = makeSpeech(entry, error); break;
    case AssetKind::Particle: bytes = makeParticle(entry, error); break;
    case AssetKind::Skeleton: bytes = makeSkeletonJson(entry, error); break;
    case AssetKind::Atlas: bytes = makeAtlas(entry, error); break;
    case AssetKind::Font: bytes = readFile(entry.stringParam("source", ""), error); break;
    // A relative shader source is looked up from the manifest's folder, so it does not depend on
    // where the program was started.
    case AssetKind::Shader: bytes = readFile(fs::path(manifest.directory) / entry.stringParam("source", ""), error); break;
  }
  // Only a missing result is a failure; an empty byte vector still counts as made and is written
  // as an empty file.
  if (!bytes) {
    if (error.empty()) error = "nothing was made";
    return false;
  }
  return writeBytes(path, *bytes, error);
}

}  // namespace

int runGenerator(const GenerateOptions& options) {
  const auto start = std::chrono::steady_clock::now();
  std::string error;
  auto manifest = loadManifest(options.manifestPath, error);
  if (!manifest) {
    std::fprintf(stderr, "busyday_assets: %s\n", error.c_str());
    return 1;
  }
  // The jobs point into manifest->entries, so that vector must not change until the workers have
  // been joined.
  std::vector<const AssetEntry*> jobs;
  for (const auto& entry : manifest->entries) {
    if (options.sheetOnly) break;
    // Going through the entries rather than the requested names means a name given twice still
    // makes one job.
    if (!options.only.empty() && std::find(options.only.begin(), options.only.end(), entry.name) == options.only.end())
      continue;
    jobs.push_back(&entry);
  }
  // Unknown names end the run here, before any output is written.
  for (const auto& name : options.only) {
    if (!manifest->find(name)) {
      std::fprintf(stderr, "busyday_assets: --only '%s' is not in the manifest\n", name.c_str());
      return 1;
    }
  }
  // Slow jobs first, so that the long sounds do not finish last on one thread.
  std::stable_sort(jobs.begin(), jobs.end(), [](const AssetEntry* a, const AssetEntry* b) {
    // The weight is a rough cost: a 10 s sound gets 40, a 1024 x 768 picture about 3.9 and the
    // other kinds 0.1. The stable sort leaves equal weights in manifest order.
    auto weight = [](const AssetEntry* e) {
      if (e->kind == AssetKind::Sound) return e->numberParam("seconds", 1.0) * 4.0;
      if (e->kind == AssetKind::Picture) return double(e->width) * e->height / 200000.0;
      return 0.1;
    };
    return weight(a) > weight(b);
  });

  const fs::path outDir(options.outDir);
  std::error_code ec;
  fs::create_directories(outDir, ec);
  int threads = options.threads > 0 ? options.threads : int(std::thread::hardware_concurrency());
  // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into one
  // thread.
  threads = std::clamp(threads, 1, 64);
  std::atomic<size_t> next{0};
  std::atomic<int> failures{0};
  std::mutex printLock;
  auto worker = [&] {
    for (;;) {
      // fetch_add gives each index to one worker only, so no two threads write the same entry; an
      // index past the end tells the worker to stop.
      const size_t i = next.fetch_add(1);
      if (i >= jobs.size()) return;
      // Each job has its own error text, because the outer error would be shared between threads.
      std::string jobError;
      if (!generateEntry(*manifest, *jobs[i], outDir, jobError)) {
        failures.fetch_add(1);
        std::lock_guard<std::mutex> lock(printLock);
        std::fprintf(stderr, "busyday_assets: %s: %s\n", jobs[i]->name.c_str(), jobError.c_str());
      }
    }
  };
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) pool.emplace_back(worker);
  for (auto& t : pool) t.join();

  int status = failures.load() == 0 ? 0 : 1;
  // The sheet is tried even after failed entries, and its own failure also makes the exit code 1.
  if (!options.sheetPath.empty()) {
    if (!writeContactSheet(*manifest, options.outDir, options.sheetPath, options.sheetGroup, error)) {
      std::fprintf(stderr, "busyday_assets: contact sheet: %s\n", error.c_str());
      status = 1;
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (options.sheetOnly) {
    if (status == 0) std::printf("busyday_assets: contact sheet of %s written in %.1f s\n", options.outDir.c_str(), seconds);
    return status;
  }
  std::printf("busyday_assets: %zu of %zu entries written to %s in %.1f s (%d threads)%s\n",
              jobs.size() - size_t(failures.load()), jobs.size(), options.outDir.c_str(), seconds, threads,
              failures.load() ? ", with failures" : "");
  return status;
}

}  // namespace busyday::assets
