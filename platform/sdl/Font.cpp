// The font's face, chosen by fontconfig (its substitution standing in for the Windows font
// mapper); FreeType sizes and renders it (platform/freetype/Font.cpp).
#include "platform/Font.h"
#include "platform/Files.h"
#include "platform/common/Font.h"

#include "platform/sdl/FontChoice.h"

#include <fontconfig/fontconfig.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace platform::font {

namespace {

using Candidate = Font::Candidate;

// --- The remembered choice --------------------------------------------------------------
// Loading fontconfig's configuration is most of opening the font (some 13 ms, parsing a few
// dozen XML files, on every start). Its answer to the game's one request is kept in the
// user's cache folder together with what it was worked out from: the environment fontconfig
// reads, and the time stamp and size of every configuration file and folder, every font
// folder and the chosen face's file. While none of those changed, the face is read back and
// fontconfig is not loaded at all; anything that does not match sends the request to
// fontconfig again, which remembers its new answer.
//
// Only fontconfig's first face is kept. A remembered face that does not open asks fontconfig
// again rather than trying the next (see Font::open), so the rest of the list would never be
// used, and checking every file of it was most of the cost of a start with a remembered
// choice (some hundred and thirty font files on a desktop system, each stat-ed twice). The
// font folders' stamps still notice a face added, removed or renamed, which is what changes
// fontconfig's own answer: its caches are kept per folder by the folder's time stamp.

constexpr char kChoiceHeader[] = "font choice 2";

// font-choice in the caller's cache folder (Request::cacheFolder); empty when it names none
// or the user's cache folder is not known.
std::string choicePath(const Request& request) {
    if (request.cacheFolder.empty()) return {};
    const std::string folder = files::userCacheFolder(request.cacheFolder, nullptr);
    return folder.empty() ? std::string() : (std::filesystem::path(folder) / "font-choice").string();
}

// Says that the cache file's list is not used, and why: the file is named so that whoever
// sees the message knows it may be deleted.
void ignoreChoiceFile(const std::string& path, const std::string& why) {
    std::fprintf(stderr, "font: the font choice remembered in %s cannot be used (%s); asking fontconfig again\n",
                 path.c_str(), why.c_str());
    std::fflush(stderr);
}

// The lines a remembered choice starts with when it answers this request in this environment.
std::string choiceKey(const Request& request) {
    std::string key = std::string(kChoiceHeader) + "\nrequest " + describe(request) + "\nfontconfig " +
                      std::to_string(FcGetVersion()) + "\n";
    for (const char* name : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "HOME", "XDG_CONFIG_HOME",
                             "XDG_DATA_HOME", "XDG_CACHE_HOME", "LANG", "LC_ALL", "LC_CTYPE"}) {
        const char* value = std::getenv(name);
        key += std::string("env ") + name + (value ? std::string("=") + value : std::string()) + "\n";
    }
    return key;
}

// "stamp SECONDS.NANOSECONDS SIZE PATH", or "stamp - - PATH" for a path that is not there.
std::string stampLine(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return "stamp - - " + path;
    return "stamp " + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + " " +
           std::to_string(st.st_size) + " " + path;
}

}  // namespace

namespace detail {

std::string notAFontFile(const std::string& file) {
    if (file.empty() || file[0] != '/') return "\"" + file + "\" is not an absolute path";
    struct stat st {};
    if (stat(file.c_str(), &st) != 0) return file + ": " + std::strerror(errno);
    if (S_ISDIR(st.st_mode)) return file + " is a folder";
    if (!S_ISREG(st.st_mode)) return file + " is not a regular file";
    return {};
}

std::vector<RememberedFace> parseRememberedChoice(const std::string& text, const std::string& key,
                                                  std::string* unusable) {
    if (text.compare(0, key.size(), key) != 0) return {};
    std::istringstream lines(text.substr(key.size()));
    std::vector<RememberedFace> out;
    std::string line;
    while (std::getline(lines, line)) {
        if (line == "end") {
            // Checked once the list is known to be current: a stale list is no fault.
            for (const RememberedFace& c : out) {
                std::string why = notAFontFile(c.file);
                if (why.empty() && c.index < 0) why = "face " + std::to_string(c.index) + " of " + c.file;
                if (!why.empty()) {
                    if (unusable) *unusable = why;
                    return {};
                }
            }
            return out;
        }
        if (line.rfind("stamp ", 0) == 0) {
            // The path follows the third space.
            size_t at = 0;
            for (int field = 0; field < 3 && at != std::string::npos; ++field) at = line.find(' ', at + 1);
            if (at == std::string::npos || stampLine(line.substr(at + 1)) != line) return {};
        } else if (line.rfind("choice ", 0) == 0) {
            // "choice INDEX COVERS FAMILY<tab>FILE"
            std::istringstream fields(line.substr(7));
            RememberedFace c;
            int covers = 0;
            if (!(fields >> c.index >> covers) || fields.get() != ' ') return {};
            std::string rest;
            std::getline(fields, rest);
            const size_t tab = rest.find('\t');
            if (tab == std::string::npos || tab + 1 == rest.size()) return {};
            c.family = rest.substr(0, tab);
            c.file = rest.substr(tab + 1);
            c.coversLanguage = covers != 0;
            out.push_back(std::move(c));
        } else {
            return {};
        }
    }
    return {};  // cut short: no end line
}

}  // namespace detail

namespace {

// The largest choice file read: a list of every font of a large system is some kilobytes.
constexpr off_t kLargestChoiceFile = 1 << 20;

// The list remembered for key, or nothing when there is none, it is damaged, or anything it
// was worked out from has changed. Why it cannot be used, when that is not ordinary (see
// parseRememberedChoice), goes to unusable. The file is opened without waiting (a FIFO put
// in its place would hold the start) and read only when it is a regular file.
std::vector<Candidate> rememberedChoice(const std::string& path, const std::string& key, std::string* unusable) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    struct stat st {};
    std::string text;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *unusable = "it is not a regular file";
    } else if (st.st_size > kLargestChoiceFile) {
        *unusable = "it is " + std::to_string(st.st_size) + " bytes long";
    } else {
        char buffer[16384];
        ssize_t n;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0 && text.size() <= static_cast<size_t>(kLargestChoiceFile))
            text.append(buffer, static_cast<size_t>(n));
        if (n < 0) *unusable = std::strerror(errno);
    }
    ::close(fd);
    if (!unusable->empty()) return {};
    std::vector<Candidate> out;
    for (detail::RememberedFace& f : detail::parseRememberedChoice(text, key, unusable))
        out.push_back(Candidate{std::move(f.file), std::move(f.family), f.index, f.coversLanguage});
    return out;
}

// Keeps fontconfig's answer for the next start. A cache: when it cannot be written, the next
// start asks fontconfig again.
void rememberChoice(const std::string& path, const std::string& key, FcConfig* config,
                    const std::vector<Candidate>& found) {
    std::set<std::string> stamped;
    std::string text = key;
    bool usable = true;
    auto stamp = [&](const std::string& p) {
        if (p.empty() || !stamped.insert(p).second) return;
        usable &= p.find('\n') == std::string::npos;
        text += stampLine(p) + "\n";
    };
    auto stampAll = [&](FcStrList* list) {
        if (!list) return;
        while (FcChar8* p = FcStrListNext(list)) {
            const std::string name = reinterpret_cast<const char*>(p);
            stamp(name);
            stamp(std::filesystem::path(name).parent_path().string());  // a file added beside it
        }
        FcStrListDone(list);
    };
    stampAll(FcConfigGetConfigFiles(config));
    stampAll(FcConfigGetConfigDirs(config));
    stampAll(FcConfigGetFontDirs(config));
    // The user's own configuration, which fontconfig reads once it is there.
    const char* home = std::getenv("HOME");
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const std::string configHome = xdg && xdg[0] == '/' ? xdg : home ? std::string(home) + "/.config" : "";
    if (!configHome.empty()) {
        stamp(configHome + "/fontconfig");
        stamp(configHome + "/fontconfig/fonts.conf");
        stamp(configHome + "/fontconfig/conf.d");
    }
    if (home) {
        stamp(std::string(home) + "/.fonts.conf");
        stamp(std::string(home) + "/.fonts.conf.d");
    }
    if (!found.empty()) {
        const Candidate& c = found.front();
        stamp(c.file);
        usable &= (c.family + c.file).find_first_of("\t\n") == std::string::npos;
        text += "choice " + std::to_string(c.index) + " " + (c.coversLanguage ? "1" : "0") + " " + c.family +
                "\t" + c.file + "\n";
    }
    text += "end\n";
    if (!usable) return;
    // Replaced whole, so that a reader sees the old list or the new one. Something other than
    // a file or a folder in its place (a FIFO, a link to a device) goes first: written in
    // place, a FIFO would wait for a reader forever.
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
        !std::filesystem::is_directory(status))
        std::filesystem::remove(path, ec);
    std::string ignored;
    files::replaceFile(path, text, &ignored);
}

// Every outline face fontconfig offers for the request, best first. fontconfig treats the
// outline wish as a preference only; a bitmap face cannot be drawn at a 260-pixel cell, so
// the list is filtered here, as the Windows request admits TrueType faces only. The list last
// worked out is taken as it stands while nothing it came from has changed.
// With deferred given, remembering the list is left to the caller (see Font::open).
// fromCache, when given, says whether the list came from the cache; without it the cache
// is not read (its list would not open) but is written afresh.
std::vector<Candidate> candidates(const Request& request, std::string* why, std::function<void()>* deferred,
                                  bool* fromCache) {
    const std::string path = choicePath(request), key = choiceKey(request);
    if (!path.empty() && fromCache) {
        std::string unusable;
        std::vector<Candidate> remembered = rememberedChoice(path, key, &unusable);
        *fromCache = !remembered.empty();
        if (*fromCache) return remembered;
        if (!unusable.empty()) ignoreChoiceFile(path, unusable);
    }
    std::vector<Candidate> out;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) {
        *why = "fontconfig could not load its configuration";
        return out;
    }
    FcPattern* pattern = FcPatternCreate();
    for (const std::string& family : request.families)
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcLangSet* langs = FcLangSetCreate();
    FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>(request.lang.c_str()));
    FcPatternAddLangSet(pattern, FC_LANG, langs);
    FcLangSetDestroy(langs);
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(request.weight));
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, request.cellHeight);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);

    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(config, pattern, FcFalse, nullptr, &result);
    if (sorted) {
        for (int i = 0; i < sorted->nfont; ++i) {
            FcPattern* font = sorted->fonts[i];
            FcBool outline = FcFalse;
            FcChar8* file = nullptr;
            if (FcPatternGetBool(font, FC_OUTLINE, 0, &outline) != FcResultMatch || !outline)
                continue;
            if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) continue;
            Candidate c;
            c.file = reinterpret_cast<const char*>(file);
            FcChar8* family = nullptr;
            if (FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch && family)
                c.family = reinterpret_cast<const char*>(family);
            FcPatternGetInteger(font, FC_INDEX, 0, &c.index);
            FcLangSet* covered = nullptr;
            if (FcPatternGetLangSet(font, FC_LANG, 0, &covered) == FcResultMatch && covered)
                c.coversLanguage = FcLangSetHasLang(
                    covered, reinterpret_cast<const FcChar8*>(request.lang.c_str())) != FcLangDifferentLang;
            out.push_back(std::move(c));
        }
        FcFontSetDestroy(sorted);
    }
    FcPatternDestroy(pattern);
    if (out.empty()) {
        *why = "fontconfig knows no outline font";
    } else if (!path.empty() && deferred) {
        // The configuration goes with the writing, which lists its files.
        std::shared_ptr<FcConfig> kept(config, FcConfigDestroy);
        config = nullptr;
        *deferred = [path, key, kept, out] { rememberChoice(path, key, kept.get(), out); };
    } else if (!path.empty()) {
        rememberChoice(path, key, config, out);
    }
    if (config) FcConfigDestroy(config);
    return out;
}

}  // namespace

std::unique_ptr<Font> Font::open(const Request& request, std::string* error, std::function<void()>* deferred) {
    if (deferred) *deferred = nullptr;
    std::string why;
    bool fromCache = false;
    std::vector<Candidate> found = candidates(request, &why, deferred, &fromCache);
    size_t opened = 0;
    // Only regular files are opened: a FIFO would hold the start.
    std::unique_ptr<Font> font = openFirst(request, found, &why, error, detail::notAFontFile, &opened);
    // The remembered list is only a hint: a face of it that does not open (the file was
    // replaced, or the list edited) sends the request to fontconfig, whose answer is
    // remembered instead.
    if (fromCache && (!font || opened != 0)) {
        ignoreChoiceFile(choicePath(request), why.empty() ? "a face before the one that opened" : why);
        font.reset();
        why.clear();
        found = candidates(request, &why, deferred, nullptr);
        font = openFirst(request, found, &why, error, detail::notAFontFile, &opened);
    }
    return font;
}

}  // namespace platform::font
