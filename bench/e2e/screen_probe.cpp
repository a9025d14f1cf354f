// screen-probe: watches the real reader from outside, as its user sees it, on
// the X display named by $DISPLAY. It reads the screen (the root window's
// pixels, so what is really shown, window manager and all), fakes the mouse
// through XTEST, and times with a monotonic clock polled about every 1 ms.
//
//   screen-probe run -- CMD...
//       Runs CMD to its end; prints "ms=<wall time>".
//   screen-probe capture REF [--title NAME] [--keep] -- CMD...
//       Starts CMD, waits for its main window (and for the title NAME), lets it
//       settle, writes the window's status strip to REF and the page under it
//       to REF.page, and ends CMD (unless
//       --keep: then prints "pid=<pid>").
//   screen-probe open REF [--keep] -- CMD...
//       Starts CMD and times until the page under its status strip shows
//       exactly REF.page (page_ms) and its status strip exactly REF
//       (first_page_ms: with the page count), then waits until the process is
//       idle (no CPU time for 1 s: the chapter index is done). Prints
//       "window_ms= page_ms= page_cpu_ms= page_ui_ms= first_page_ms=
//       first_page_cpu_ms= idle_ms= hwm_kb= rss_kb=", and "pid=" with --keep
//       (otherwise CMD is ended). The CPU times (of all threads; page_ui_ms
//       of the main thread alone) come from the scheduler's own count: what
//       a machine busy with other work does not stretch.
//   screen-probe clicks PID COUNT HOLD_MS
//       COUNT clicks on text pixels of the right half of PID's page (press,
//       hold HOLD_MS, release), each timed from the release to the moment the
//       status strip changes on screen, and to the last change of the whole
//       page once it has held still for 300 ms. Prints one "click_ms=
//       whole_ms= blank_frames=" line per click: blank frames are the frames
//       seen on the way that show no letter at all (the page blinked).
//   screen-probe text-pixel PID       prints "X Y", the screen position of a text pixel
//   screen-probe idle PID             waits until PID is idle; prints "hwm_kb= rss_kb="
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kStripHeight = 24;  // the status line is drawn at y = 6 in a 10 pt face
constexpr int kPageHeight = 476;  // below the strip, to the default window's bottom
const auto kPoll = std::chrono::microseconds(
    std::getenv("PROBE_POLL_US") ? std::atoi(std::getenv("PROBE_POLL_US")) : 1000);

double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

[[noreturn]] void die(const std::string& message) {
    std::fprintf(stderr, "screen-probe: %s\n", message.c_str());
    std::exit(1);
}

struct Display {
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t wmClass = 0, transientFor = 0, netWmPid = 0, netWmName = 0, utf8String = 0;

    Display() {
        c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c)) die("no X display");
        root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        wmClass = atom("WM_CLASS");
        transientFor = atom("WM_TRANSIENT_FOR");
        netWmPid = atom("_NET_WM_PID");
        netWmName = atom("_NET_WM_NAME");
        utf8String = atom("UTF8_STRING");
    }
    ~Display() { xcb_disconnect(c); }

    xcb_atom_t atom(const char* name) {
        auto* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name),
                                        nullptr);
        const xcb_atom_t a = r ? r->atom : 0;
        std::free(r);
        return a;
    }

    std::optional<std::string> property(xcb_window_t w, xcb_atom_t name, xcb_atom_t type) {
        auto* r =
            xcb_get_property_reply(c, xcb_get_property(c, 0, w, name, type, 0, 4096), nullptr);
        if (!r) return std::nullopt;
        std::optional<std::string> value;
        if (r->type != XCB_NONE) {
            value = std::string(static_cast<const char*>(xcb_get_property_value(r)),
                                size_t(xcb_get_property_value_length(r)));
        }
        std::free(r);
        return value;
    }

    bool trayIconSized(xcb_window_t w) {
        auto* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
        const bool small = g && g->width <= 48 && g->height <= 48;
        std::free(g);
        return small;
    }

    bool viewable(xcb_window_t w) {
        auto* r = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
        const bool v = r && r->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(r);
        return v;
    }

    // The reader's main window: class Pagora, no box of another window, not
    // the tray icon (same class and process, kept in a tray; 48x48 at most,
    // smaller than any window of the reader), shown, and (when pid > 0) of
    // that process. Searched through the window manager's frames.
    std::optional<xcb_window_t> mainWindow(pid_t pid, xcb_window_t under = 0, int depth = 0) {
        if (!under) under = root;
        auto* r = xcb_query_tree_reply(c, xcb_query_tree(c, under), nullptr);
        if (!r) return std::nullopt;
        std::vector<xcb_window_t> children(xcb_query_tree_children(r),
                                           xcb_query_tree_children(r) + r->children_len);
        std::free(r);
        for (xcb_window_t w : children) {
            const auto cls = property(w, wmClass, XCB_ATOM_STRING);
            if (cls && cls->find("Pagora") != std::string::npos) {
                if (property(w, transientFor, XCB_ATOM_WINDOW) || trayIconSized(w) || !viewable(w))
                    continue;
                if (pid > 0) {
                    const auto p = property(w, netWmPid, XCB_ATOM_CARDINAL);
                    if (!p || p->size() < 4 ||
                        *reinterpret_cast<const uint32_t*>(p->data()) != uint32_t(pid))
                        continue;
                }
                return w;
            }
            if (depth < 3)
                if (auto found = mainWindow(pid, w, depth + 1)) return found;
        }
        return std::nullopt;
    }

    std::string title(xcb_window_t w) {
        if (auto name = property(w, netWmName, utf8String)) return *name;
        return property(w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING).value_or("");
    }

    // Top-left corner of the window on the screen.
    std::optional<std::pair<int, int>> origin(xcb_window_t w) {
        auto* r = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, root, 0, 0),
                                                  nullptr);
        if (!r) return std::nullopt;
        const std::pair<int, int> xy{r->dst_x, r->dst_y};
        std::free(r);
        return xy;
    }

    // The screen's pixels (32 bits each, B G R X) of a rectangle.
    std::optional<std::string> pixels(int x, int y, int w, int h) {
        auto* r = xcb_get_image_reply(c,
                                      xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, int16_t(x),
                                                    int16_t(y), uint16_t(w), uint16_t(h), ~0u),
                                      nullptr);
        if (!r) return std::nullopt;
        std::string data(reinterpret_cast<const char*>(xcb_get_image_data(r)),
                         size_t(xcb_get_image_data_length(r)));
        std::free(r);
        return data;
    }

    // The window's whole rectangle as the screen shows it.
    std::optional<std::string> pixels(xcb_window_t w) {
        const auto xy = origin(w);
        if (!xy) return std::nullopt;
        return pixels(xy->first, xy->second, 400, 500);
    }

    std::optional<std::string> strip(xcb_window_t w) {
        const auto xy = origin(w);
        if (!xy) return std::nullopt;
        return pixels(xy->first, xy->second, 400, kStripHeight);
    }

    // The page under the status strip.
    std::optional<std::string> page(xcb_window_t w) {
        const auto xy = origin(w);
        if (!xy) return std::nullopt;
        return pixels(xy->first, xy->second + kStripHeight, 400, kPageHeight);
    }

    void fake(uint8_t type, uint8_t detail, int x = 0, int y = 0) {
        xcb_test_fake_input(c, type, detail, XCB_CURRENT_TIME, root, int16_t(x), int16_t(y), 0);
        xcb_flush(c);
    }
};

// --- the process under watch -------------------------------------------------

pid_t launch(char** argv) {
    const pid_t pid = ::fork();
    if (pid < 0) die("fork failed");
    if (pid == 0) {
        // Its output would keep the pipe of a shell's $(...) open after we are gone.
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execvp(argv[0], argv);
        std::perror("exec");
        ::_exit(127);
    }
    return pid;
}

void end(pid_t pid) {
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 300; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

// utime + stime of the process, in clock ticks; -1 when it is gone.
long long cpuTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return -1;
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string f;
    long long utime = 0, stime = 0;
    for (int i = 3; fields >> f; ++i) {
        if (i == 14) utime = std::atoll(f.c_str());
        if (i == 15) {
            stime = std::atoll(f.c_str());
            break;
        }
    }
    return utime + stime;
}

// Time on a CPU, in ms to the nanosecond, of the process's main thread (the
// UI thread) and of all its threads; -1 when it is gone.
std::pair<double, double> cpuMs(pid_t pid) {
    const auto runMs = [](const std::string& statPath) {
        std::ifstream in(statPath);
        long long ns = -1;
        return in >> ns ? double(ns) / 1e6 : -1.0;
    };
    const std::string dir = "/proc/" + std::to_string(pid) + "/task/";
    const double ui = runMs(dir + std::to_string(pid) + "/schedstat");
    double all = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(dir, error))
        all += std::max(0.0, runMs(task.path().string() + "/schedstat"));
    return {ui, ui < 0 ? -1.0 : all};
}

long long statusKb(pid_t pid, const char* key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::atoll(line.c_str() + std::strlen(key));
    return -1;
}

// Waits until the process has used no CPU time (at most one tick) for a whole
// second; gives up after `limitS`.
void waitIdle(pid_t pid, int limitS = 300) {
    const auto t0 = Clock::now();
    long long last = cpuTicks(pid);
    auto quietSince = Clock::now();
    while (msSince(t0) < limitS * 1000.0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const long long now = cpuTicks(pid);
        if (now < 0) return;
        if (now - last > 1) {
            last = now;
            quietSince = Clock::now();
        } else if (msSince(quietSince) >= 1000) {
            return;
        }
    }
}

void printMemory(pid_t pid) {
    std::printf("hwm_kb=%lld rss_kb=%lld\n", statusKb(pid, "VmHWM:"), statusKb(pid, "VmRSS:"));
}

xcb_window_t waitForWindow(Display& d, pid_t pid, double timeoutMs = 60000) {
    const auto t0 = Clock::now();
    while (msSince(t0) < timeoutMs) {
        if (auto w = d.mainWindow(pid)) return *w;
        std::this_thread::sleep_for(kPoll);
    }
    die("the reader's main window did not appear");
}

// --- commands ----------------------------------------------------------------

int commandRun(char** argv) {
    const auto t0 = Clock::now();
    const pid_t pid = launch(argv);
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::printf("ms=%.1f\n", msSince(t0));
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

int commandCapture(const std::string& ref, const std::string& title, bool keep, char** argv) {
    Display d;
    const pid_t pid = launch(argv);
    const xcb_window_t w = waitForWindow(d, pid);
    if (!title.empty()) {
        const auto t0 = Clock::now();
        while (d.title(w) != title) {
            if (msSince(t0) > 600000) die("the title never became " + title);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    }
    const auto strip = d.strip(w);
    const auto page = d.page(w);
    if (!strip || !page) die("the status strip could not be read");
    std::ofstream(ref, std::ios::binary) << *strip;
    std::ofstream(ref + ".page", std::ios::binary) << *page;
    if (keep) {
        std::printf("pid=%d\n", int(pid));
    } else {
        end(pid);
    }
    return 0;
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {(std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()};
}

int commandOpen(const std::string& refPath, bool keep, char** argv) {
    const std::string ref = fileBytes(refPath);
    const std::string refPage = fileBytes(refPath + ".page");
    if (ref.empty() || refPage.empty()) die("no reference strip in " + refPath);
    Display d;
    const auto t0 = Clock::now();
    const pid_t pid = launch(argv);
    const xcb_window_t w = waitForWindow(d, pid);
    const double windowMs = msSince(t0);
    double pageMs = -1, pageCpuMs = -1, pageUiMs = -1, firstPageMs = -1, firstPageCpuMs = -1;
    // The page is a large read for the X server, which shares the cores with
    // the reader: it is read only for 100 ms after each change of the strip
    // (the reader draws the page with its status line), first, so that when
    // both come in one frame the page is not later. Once the strip is right,
    // the page has two more seconds to be.
    std::string lastStrip;
    auto pageWatchEnd = Clock::now();
    while (msSince(t0) < 600000 && (firstPageMs < 0 || pageMs < 0)) {
        if (firstPageMs >= 0 && msSince(t0) > firstPageMs + 2000) break;
        const auto strip = d.strip(w);
        if (strip && *strip != lastStrip) {
            lastStrip = *strip;
            pageWatchEnd = Clock::now() + std::chrono::milliseconds(100);
        }
        if (pageMs < 0 && (Clock::now() < pageWatchEnd || firstPageMs >= 0)) {
            if (const auto page = d.page(w); page && *page == refPage) {
                pageMs = msSince(t0);
                std::tie(pageUiMs, pageCpuMs) = cpuMs(pid);
            }
        }
        if (firstPageMs < 0 && strip && *strip == ref) {
            firstPageMs = msSince(t0);
            firstPageCpuMs = cpuMs(pid).second;
            continue;
        }
        std::this_thread::sleep_for(kPoll);
    }
    waitIdle(pid);
    std::printf(
        "window_ms=%.1f page_ms=%.1f page_cpu_ms=%.1f page_ui_ms=%.1f first_page_ms=%.1f "
        "first_page_cpu_ms=%.1f idle_ms=%.1f ",
        windowMs, pageMs, pageCpuMs, pageUiMs, firstPageMs, firstPageCpuMs, msSince(t0));
    printMemory(pid);
    if (keep) {
        std::printf("pid=%d\n", int(pid));
    } else {
        end(pid);
    }
    return firstPageMs < 0;
}

// A dark pixel of the right half of the page (below the status strip), in
// screen pixels.
std::optional<std::pair<int, int>> textPixel(Display& d, xcb_window_t w) {
    const auto xy = d.origin(w);
    if (!xy) return std::nullopt;
    constexpr int left = 220, top = 60, width = 160, height = 380;
    const auto image = d.pixels(xy->first + left, xy->second + top, width, height);
    if (!image || image->size() < size_t(width * height * 4)) return std::nullopt;
    // Scan from the middle outwards by rows, so successive pages give
    // different spots but always well inside the half.
    for (int row = 0; row < height; ++row) {
        const int y = (height / 2 + (row % 2 ? -(row / 2 + 1) : row / 2));
        for (int x = 0; x < width; ++x) {
            const auto* p =
                reinterpret_cast<const unsigned char*>(image->data()) + (y * width + x) * 4;
            if (p[0] + p[1] + p[2] < 3 * 64)
                return std::pair{xy->first + left + x, xy->second + top + y};
        }
    }
    return std::nullopt;
}

// True when the screen pixels (B G R X) hold one of text's dark pixels.
bool hasDarkPixel(const std::string& pixels) {
    const auto* p = reinterpret_cast<const unsigned char*>(pixels.data());
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        if (p[i] + p[i + 1] + p[i + 2] < 3 * 64) return true;
    }
    return false;
}

int commandClicks(pid_t pid, int count, int holdMs) {
    Display d;
    const xcb_window_t w = waitForWindow(d, pid, 5000);
    int failures = 0;
    for (int i = 0; i < count; ++i) {
        const auto at = textPixel(d, w);
        if (!at) die("no text pixel to click on");
        d.fake(XCB_MOTION_NOTIFY, 0, at->first, at->second);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        const auto before = d.strip(w);
        d.fake(XCB_BUTTON_PRESS, 1);
        if (holdMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
        d.fake(XCB_BUTTON_RELEASE, 1);
        const auto released = Clock::now();
        double ms = -1;
        while (msSince(released) < 3000) {
            const auto now = d.strip(w);
            if (now && before && *now != *before) {
                ms = msSince(released);
                break;
            }
            std::this_thread::sleep_for(kPoll);
        }
        // Then the whole page: the last time any of its pixels changed,
        // once it has held still for 300 ms.
        // Seen on the way, frames without a single letter: the page blinks.
        double wholeMs = -1;
        int blankFrames = 0;
        if (ms >= 0) {
            auto last = d.pixels(w);
            blankFrames += last && !hasDarkPixel(*last);
            wholeMs = ms;
            while (msSince(released) < 3000) {
                std::this_thread::sleep_for(kPoll);
                const auto now = d.pixels(w);
                if (now != last) {
                    wholeMs = msSince(released);
                    last = now;
                    blankFrames += now && !hasDarkPixel(*now);
                } else if (msSince(released) - wholeMs > 300) {
                    break;
                }
            }
        }
        if (ms < 0) ++failures;
        std::printf("click_ms=%.1f whole_ms=%.1f blank_frames=%d\n", ms, wholeMs, blankFrames);
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return failures > 0;
}

void usage() {
    std::fprintf(
        stderr,
        "usage: screen-probe run -- CMD... | capture REF [--title NAME] [--keep] -- CMD... |\n"
        "       open REF [--keep] -- CMD... | clicks PID COUNT HOLD_MS |\n"
        "       text-pixel PID | idle PID\n");
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) usage();
    const std::string command = argv[1];
    // Options before "--", the command after it.
    std::vector<std::string> words;
    char** cmd = nullptr;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            cmd = argv + i + 1;
            break;
        }
        words.emplace_back(argv[i]);
    }
    auto option = [&](const char* name) {
        return std::find(words.begin(), words.end(), name) != words.end();
    };
    auto valueOf = [&](const char* name) {
        const auto it = std::find(words.begin(), words.end(), name);
        return it != words.end() && it + 1 != words.end() ? *(it + 1) : std::string();
    };
    if (command == "run" && cmd && *cmd) return commandRun(cmd);
    if (command == "capture" && cmd && *cmd && !words.empty())
        return commandCapture(words[0], valueOf("--title"), option("--keep"), cmd);
    if (command == "open" && cmd && *cmd && !words.empty())
        return commandOpen(words[0], option("--keep"), cmd);
    if (command == "clicks" && words.size() == 3)
        return commandClicks(std::atoi(words[0].c_str()), std::atoi(words[1].c_str()),
                             std::atoi(words[2].c_str()));
    if (command == "text-pixel" && words.size() == 1) {
        Display d;
        const auto at = textPixel(d, waitForWindow(d, std::atoi(words[0].c_str()), 5000));
        if (!at) return 1;
        std::printf("%d %d\n", at->first, at->second);
        return 0;
    }
    if (command == "idle" && words.size() == 1) {
        const pid_t pid = std::atoi(words[0].c_str());
        waitIdle(pid);
        printMemory(pid);
        return 0;
    }
    usage();
}
