/*
 * Turns the settings page's control values into the client's settings record and writes that
 * record to system.ini. CollectConfigSettings fills a zeroed copy and returns early when no record
 * disk is checked or nothing differs. Otherwise it copies the page's fields over *settings and
 * flags the changes that need a restart or a new language. SaveConfigSettings then writes the
 * texts and integers in one write.
 */
#include "ui/dialogs/config_settings.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// The whole field is zeroed first, then at most limit UTF-16 units are copied. When limit is below
// N, at least the last unit stays 0, so the text is always terminated.
template <size_t N>
void CopyText(char16_t (&field)[N], const QString& text, qsizetype limit) {
    std::memset(field, 0, sizeof field);
    qsizetype n = text.size() < limit ? text.size() : limit;
    std::memcpy(field, text.utf16(), static_cast<size_t>(n) * sizeof(char16_t));
}

// The text ends at the first 0, or at N units when none is found, so reading never runs past the
// array.
template <size_t N>
QString FieldText(const char16_t (&field)[N]) {
    size_t n = 0;
    while (n < N && field[n] != 0)
        ++n;
    return QString::fromUtf16(field, static_cast<qsizetype>(n));
}

}  // namespace

int ParseLeadingInt(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Counted in 64 bits and held at the 32-bit limits, so no input can overflow it.
    int64_t value = 0;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
        value = value * 10 + (text[i].unicode() - u'0');
        // Past INT32_MAX the value is held at INT32_MAX+1. "-2147483648" negates to exactly
        // INT32_MIN, while "99999999999" clamps to 2147483647.
        if (value > INT32_MAX)
            value = static_cast<int64_t>(INT32_MAX) + 1;
        ++i;
    }
    if (negative)
        value = -value;
    return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

int ParseScrollInterval(const QString& text) {
    // "" parses as 0 and becomes 1. " 45x" parses as 45 and becomes 30.
    return std::clamp(ParseLeadingInt(text), CONFIG_SCROLL_MIN, CONFIG_SCROLL_MAX);
}

int CollectConfigSettings(const ConfigControls& controls, SystemSettings* settings, ConfigChange* change) {
    // Checked before anything is built, so *settings and *change stay untouched.
    if (controls.recordDisks.isEmpty())
        return CONFIG_NO_DISK;
    SystemSettings collected;
    // Zeroing leaves every text array zero-padded after its text, which is what the whole-array
    // memcmp below compares.
    std::memset(&collected, 0, sizeof collected);
    CopyText(collected.RecordDisks, controls.recordDisks, CONFIG_RECORD_DISKS_MAX);
    CopyText(collected.RecordDir, controls.recordDir, 255);
    CopyText(collected.SnapshotPath, controls.snapshotPath, 255);
    // The snapshot code joins folder and file name directly, so the folder must end in a separator. An
    // empty edit becomes "\" as system.ini's loader makes it at the next start, so that the setting in
    // use now is the one in use then.
    EndPathWithBackslash(collected.SnapshotPath, 256);
    collected.DiskFullAction = controls.diskFullAction ? 1 : 0;
    collected.PopupMessage = controls.popupMessage ? 1 : 0;
    collected.VideoStandard = controls.videoStandard;
    collected.MuxMode = controls.muxMode;
    collected.Language = controls.language;
    collected.ScrollInterval = ParseScrollInterval(controls.scrollInterval);
    collected.EnableBeep = controls.enableBeep ? 1 : 0;
    collected.Autorun = controls.autorun ? 1 : 0;
    collected.EnableUpdate = controls.enableUpdate ? 1 : 0;
    collected.EnableRGB = controls.enableRGB ? 1 : 0;

    const SystemSettings& s = *settings;
    const SystemSettings& c = collected;
    if (std::memcmp(c.RecordDisks, s.RecordDisks, sizeof c.RecordDisks) == 0 &&
        std::memcmp(c.RecordDir, s.RecordDir, sizeof c.RecordDir) == 0 &&
        std::memcmp(c.SnapshotPath, s.SnapshotPath, sizeof c.SnapshotPath) == 0 &&
        c.DiskFullAction == s.DiskFullAction && c.PopupMessage == s.PopupMessage &&
        c.VideoStandard == s.VideoStandard && c.MuxMode == s.MuxMode && c.Language == s.Language &&
        c.ScrollInterval == s.ScrollInterval && c.EnableBeep == s.EnableBeep && c.Autorun == s.Autorun &&
        c.EnableUpdate == s.EnableUpdate && c.EnableRGB == s.EnableRGB)
        return CONFIG_UNCHANGED;

    // Only these three settings ask for a restart, and the language has its own flag. Any other
    // change sets neither flag but still returns CONFIG_CHANGED.
    change->restart =
        c.VideoStandard != s.VideoStandard || c.MuxMode != s.MuxMode || c.EnableRGB != s.EnableRGB ? 1 : 0;
    change->language = c.Language != s.Language ? 1 : 0;
    SystemSettings& out = *settings;
    // Only the page's fields are copied. Every other member of *settings keeps its value.
    std::memcpy(out.RecordDisks, c.RecordDisks, sizeof c.RecordDisks);
    std::memcpy(out.RecordDir, c.RecordDir, sizeof c.RecordDir);
    std::memcpy(out.SnapshotPath, c.SnapshotPath, sizeof c.SnapshotPath);
    out.DiskFullAction = c.DiskFullAction;
    out.PopupMessage = c.PopupMessage;
    out.VideoStandard = c.VideoStandard;
    out.MuxMode = c.MuxMode;
    out.Language = c.Language;
    out.ScrollInterval = c.ScrollInterval;
    out.EnableBeep = c.EnableBeep;
    out.Autorun = c.Autorun;
    out.EnableUpdate = c.EnableUpdate;
    out.EnableRGB = c.EnableRGB;
    return CONFIG_CHANGED;
}

int SaveConfigSettings(CIniFile& ini, const SystemSettings& s) {
    const QString section = QStringLiteral("SYSTEM");
    std::vector<ProfileEntry> entries{
        {section, QStringLiteral("RecordDisks"), FieldText(s.RecordDisks)},
        {section, QStringLiteral("RecordDir"), FieldText(s.RecordDir)},
        {section, QStringLiteral("SnapshotPath"), FieldText(s.SnapshotPath)},
    };
    const struct {
        const char* key;
        int value;
    } integers[] = {
        {"DiskFullAction", s.DiskFullAction}, {"PopupMessage", s.PopupMessage}, {"Language", s.Language},
        {"ScrollInterval", s.ScrollInterval}, {"EnableBeep", s.EnableBeep},     {"Autorun", s.Autorun},
        {"EnableUpdate", s.EnableUpdate},     {"EnableRGB", s.EnableRGB},
    };
    // Each integer is written as decimal text after the three path entries.
    for (const auto& entry : integers)
        entries.push_back(
            ProfileEntry{section, QString::fromLatin1(entry.key), QString::number(entry.value)});
    // One write of the file: the settings are saved together or not at all.
    return ini.WriteStrings(entries);
}
