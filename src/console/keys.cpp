// The keyboard: the window's 15-key type-ahead buffer, or a key script in
// headless runs.
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>

#include "console/console_internal.h"

namespace dravenmoor {

using console_detail::shared;

namespace {

// The longest rest idle_wait takes while no key comes; UseHeadlessConsole puts it back to this.
constexpr auto DEFAULT_LONGEST_REST = std::chrono::milliseconds(5000);
// Read by the window's thread as well.
std::atomic<std::chrono::milliseconds::rep> longestRest{DEFAULT_LONGEST_REST.count()};

// True from the start: until use_window_console, read_key takes keys from the script and idle_wait
// returns at once.
bool headlessMode = true;
// Keys queued by PushKeys, one entry per key: a single character, or byte 0 followed by a scan
// code.
std::deque<std::string> script;
std::function<void()> keyWaitHook;
// Asked for more script text when the game waits with the script empty; an empty text, or one
// PushKeys refuses, ends the run with OutOfKeys.
std::function<std::string()> scriptEndHook;
std::function<void()> toneHandler;
std::function<void()> screenChangedHandler;
// Counts every tone, with or without a handler; only UseHeadlessConsole sets it back to zero.
int tones = 0;

std::string scan(int code) { return std::string(1, '\0') + static_cast<char>(code); }

const std::map<std::string, std::string>& key_names() {
    static const std::map<std::string, std::string> names = [] {
        std::map<std::string, std::string> m = {
            {"enter", "\r"},      {"esc", "\x1b"},      {"tab", "\t"},        {"bs", "\b"},
            {"up", scan(72)},     {"down", scan(80)},   {"left", scan(75)},   {"right", scan(77)},
            {"home", scan(71)},   {"end", scan(79)},    {"pgup", scan(73)},   {"pgdn", scan(81)},
            {"ins", scan(82)},    {"del", scan(83)},
        };
        // F1 to F10 are scan codes 59 to 68: "f1" gives 58 + 1 = 59.
        for (int f = 1; f <= 10; ++f) m["f" + std::to_string(f)] = scan(58 + f);
        return m;
    }();
    return names;
}

}  // namespace

namespace console_detail {

bool headless() { return headlessMode; }

// On an empty script it returns false and leaves key as it was.
bool take_script_key(std::string& key) {
    if (script.empty()) return false;
    key = script.front();
    script.pop_front();
    return true;
}

void on_key_wait() {
    if (keyWaitHook) keyWaitHook();
}

void tone() {
    ++tones;
    if (toneHandler) toneHandler();
}

void notify_screen_changed() {
    if (screenChangedHandler) screenChangedHandler();
}

}  // namespace console_detail

// In a window it never waits: with no key typed it returns "", and the caller rests with
// idle_wait. Headless, the hook runs only once a key is sure to be there.
std::string read_key() {
    console_detail::throw_if_close_requested();
    if (headlessMode) {
        // The run stops for keys the moment the game waits with the script
        // used up, unless the test gives more.
        if (script.empty() && scriptEndHook) PushKeys(scriptEndHook());
        if (script.empty()) throw ProgramEnd{ProgramEnd::Reason::OutOfKeys};
        console_detail::on_key_wait();
        std::string key;
        console_detail::take_script_key(key);
        return key;
    }
    // The window's thread fills typedKeys, so every read and change of it holds the lock.
    std::lock_guard guard(shared().lock);
    if (shared().typedKeys.empty()) return "";
    std::string key = shared().typedKeys.front();
    shared().typedKeys.pop_front();
    return key;
}

void idle_wait() {
    console_detail::throw_if_close_requested();
    if (headlessMode) return;
    std::unique_lock guard(shared().lock);
    // A key or the close request ends the rest at once; the rest is long,
    // so that a game waiting for a key takes no processor.
    shared().keyArrived.wait_for(guard, LongestRest(),
                                 [] { return !shared().typedKeys.empty() || shared().closeRequested; });
    // A close request wins over a key that came at the same time.
    if (shared().closeRequested) throw ProgramEnd{ProgramEnd::Reason::WindowClosed};
}

void push_typed_key(const std::string& key) {
    {
        std::lock_guard guard(shared().lock);
        // A key beyond KEY_BUFFER_SIZE is dropped without a word, as a full type-ahead buffer
        // drops it.
        if (shared().typedKeys.size() >= KEY_BUFFER_SIZE) return;
        shared().typedKeys.push_back(key);
    }
    // Waiters are woken after the lock is let go, so none wakes only to wait for the lock.
    shared().keyArrived.notify_all();
}

void request_close() {
    {
        std::lock_guard guard(shared().lock);
        shared().closeRequested = true;
    }
    shared().keyArrived.notify_all();
}

bool close_requested() { return shared().closeRequested; }

void set_tone_handler(std::function<void()> handler) { toneHandler = std::move(handler); }
void set_screen_changed_handler(std::function<void()> handler) { screenChangedHandler = std::move(handler); }

// Keys still in the script are dropped: a window takes only typed keys.
void use_window_console() {
    headlessMode = false;
    script.clear();
    console_detail::clock_use_real();
}

bool PushKeys(const std::string& text) {
    // The whole text is read into this list first, so a text that fails adds no key at all:
    // "ab<foo>" returns false and leaves the script as it was.
    std::deque<std::string> keys;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Line ends in a script only separate its lines: Enter is <enter>.
        if (c == '\r' || c == '\n') continue;
        if (c != '<') {
            keys.push_back(std::string(1, c));
            continue;
        }
        // "<<" stands for one '<'; a '>' on its own is an ordinary character.
        if (i + 1 < text.size() && text[i + 1] == '<') {
            keys.push_back("<");
            ++i;
            continue;
        }
        size_t close = text.find('>', i);
        if (close == std::string::npos) return false;
        // Names match in any case: "<Enter>" gives "\r". "<>" asks for an empty name, which is not
        // there, so the text is refused.
        auto found = key_names().find(lower_case(text.substr(i + 1, close - i - 1)));
        if (found == key_names().end()) return false;
        keys.push_back(found->second);
        i = close;
    }
    script.insert(script.end(), keys.begin(), keys.end());
    return true;
}

int PendingKeys() { return static_cast<int>(script.size()); }

void SetKeyWaitHook(std::function<void()> hook) { keyWaitHook = std::move(hook); }
void SetScriptEndHook(std::function<std::string()> hook) { scriptEndHook = std::move(hook); }

int ToneCount() { return tones; }

void SetLongestRest(std::chrono::milliseconds rest) { longestRest = rest.count(); }
// Atomic, because the window's thread reads it as well.
std::chrono::milliseconds LongestRest() { return std::chrono::milliseconds(longestRest.load()); }

// Puts every setting, hook, count and queued key back to their start, then the screen, files,
// clock, random numbers and errors too.
void UseHeadlessConsole() {
    headlessMode = true;
    longestRest = DEFAULT_LONGEST_REST.count();
    script.clear();
    keyWaitHook = nullptr;
    scriptEndHook = nullptr;
    toneHandler = nullptr;
    screenChangedHandler = nullptr;
    tones = 0;
    {
        std::lock_guard guard(shared().lock);
        shared().typedKeys.clear();
        shared().closeRequested = false;
    }
    console_detail::screen_reset();
    console_detail::files_reset();
    console_detail::clock_reset_headless();
    console_detail::random_reset();
    console_detail::errors_reset();
}

bool IsHeadless() { return headlessMode; }

}  // namespace dravenmoor
