// The playback dialog's modes, search and opening: the tab, the calendar and its day states, the channel
// and file lists, the day-record bar, and the search, open and query requests.

#include <QDateTime>
#include <cstdlib>
#include <new>

#include "core/tarvik_app.h"
#include "core/window_messages.h"
#include "dvr/dvr_session.h"
#include "platform/ui/message_box.h"
#include "ui/dialogs/dlg_playback.h"
#include "ui/playback_search.h"

namespace {

// Width in pixels of the only column that both the channel list and the file list get in
// ResetControls.
constexpr int kListColumnWidth = 255;
// Width of the day bar's label column, which holds the screen number. The 24 hour columns follow
// it.
constexpr int kDayBarFirstColumnWidth = 20;

// Gives the seconds since the epoch of the date's local midnight, cut to 32 bits. QueryMonth and
// OpenSelected both send this value as the day.
int32_t LocalMidnight(const QDate& date) {
    return static_cast<int32_t>(QDateTime(date, QTime(0, 0)).toSecsSinceEpoch());
}

// A date from one picker and a time of day from another, as local time.
int64_t PickedTime(const CDateTimeCtrl& date, const CDateTimeCtrl& time) {
    return QDateTime(date.GetDateTime().date(), time.GetDateTime().time()).toSecsSinceEpoch();
}

// OnPlaybackData hands the day map of a day-records notice to this deleter, which releases it with
// free.
void FreeDayRecordMap(DayRecordMap* map) {
    std::free(map);
}

}  // namespace

// Time mode shows the channel list and the calendar. File mode shows the channel combo, the begin
// and end pickers, the search button and the file list. Any other value hides both groups. The tab
// follows the mode, and m_nMode keeps it so that OnTabChange can put the tab back when the
// operator cancels.
void CDlgPlayback::SetMode(int mode) {
    const bool time = mode == PLAYBACK_MODE_TIME;
    m_channelList.ShowWindow(time ? SW_SHOW : SW_HIDE);
    m_calendar.ShowWindow(time ? SW_SHOW : SW_HIDE);
    for (UINT id :
         {IDC_PB_LABEL_CHANNEL, IDC_PB_LABEL_BEGIN, IDC_PB_LABEL_END, IDC_PB_CHANNEL, IDC_PB_BEGIN_DATE,
          IDC_PB_BEGIN_TIME, IDC_PB_END_DATE, IDC_PB_END_TIME, IDC_PB_SEARCH, IDC_PB_FILE_LIST}) {
        if (CWnd* item = GetDlgItem(id))
            item->ShowWindow(mode == PLAYBACK_MODE_FILE ? SW_SHOW : SW_HIDE);
    }
    m_tab.SetCurSel(mode);
    m_nMode = mode;
}

void CDlgPlayback::OnTabChange() {
    int tab = m_tab.GetCurSel();
    if (tab < 0)
        return;
    bool playing = false;
    // The loop stops at the first screen whose slot is not inactive, because one playing screen is
    // enough to ask.
    for (int i = 0; i < PLAYBACK_SCREEN_COUNT && !playing; ++i)
        playing = !PlaybackInactive(SlotValues(i).state);
    if (playing) {
        int answer = ShowMessageBox(Text("DLGPLAYBACK_MSG_SWITCHMODE",
                                         "Are you sure to stop current playing and switch to another mode?"),
                                    MB_OKCANCEL | MB_ICONQUESTION);
        // The tab control has already moved, so a cancel puts it back on the mode still in force.
        if (answer != IDOK) {
            m_tab.SetCurSel(m_nMode);
            return;
        }
        // The stop is posted under the old mode, the one the running playbacks were opened in.
        PostStopAll(m_nMode);
        StopAudio();
    }
    SetMode(tab);
}

void CDlgPlayback::QueryMonth() {
    QDate date = m_calendar.GetDate();
    // An invalid calendar date or a missing owner sends nothing.
    if (!date.isValid() || m_pOwner == nullptr)
        return;
    m_pOwner->PostMessage(WM_PLAYBACK_QUERY_MONTH,
                          static_cast<WPARAM>(static_cast<uint32_t>(LocalMidnight(date))), 0);
}

void CDlgPlayback::QueryDay(int screen, int channel, int32_t day) {
    if (m_pOwner == nullptr)
        return;
    // The channel goes in the high 16 bits and the screen in the low 16 bits. For example, screen
    // 3 and channel 5 give 0x00050003.
    WPARAM which = static_cast<WPARAM>((static_cast<uint32_t>(channel) << 16) |
                                       (static_cast<uint32_t>(screen) & 0xFFFF));
    m_pOwner->PostMessage(WM_PLAYBACK_QUERY_DAY, which, static_cast<LPARAM>(day));
}

void CDlgPlayback::SearchFiles() {
    int item = m_comboChannel.GetCurSel();
    if (item < 0)
        return;
    // The combo's item data holds the channel number.
    int channel = static_cast<int>(static_cast<intptr_t>(m_comboChannel.GetItemData(item)));
    int64_t begin = PickedTime(m_beginDate, m_beginTime);
    int64_t end = PickedTime(m_endDate, m_endTime);
    // A span that SearchSpanValid rejects stops here with a message and posts nothing.
    if (!SearchSpanValid(begin, end)) {
        ShowMessageBox(Text("DLGPLAYBACK_MSG_INVALID_INTERVAL",
                            "The interval between begin time and end time must "
                            "greater than 1 minute and less than 7 days!"),
                       MB_OK);
        return;
    }
    // The times go out as 32-bit seconds. If the nothrow new fails, its null result is passed on
    // as it is.
    PostRecord(WM_PLAYBACK_SEARCH,
               new (std::nothrow)
                   PlaybackSearch{channel, static_cast<int32_t>(begin), static_cast<int32_t>(end)},
               0);
}

void CDlgPlayback::OpenSelected(int mode) {
    const int s = m_nCurScreen;
    // A screen out of range, or one without a worker thread, gets nothing stopped, opened or
    // assigned.
    if (s < 0 || s >= PLAYBACK_SCREEN_COUNT || m_threadIds[s] == 0)
        return;
    // A screen that is still playing is stopped first, under the current mode, before the new open
    // is posted.
    if (!PlaybackInactive(SlotValues(s).state)) {
        PostRecord(WM_PLAYBACK_CONTROL, new (std::nothrow) PlaybackControl{s, PLAYBACK_CMD_STOP, 0}, m_nMode);
        StopAudio();
    }
    int channel = -1;
    // In time mode the day records for the chosen channel and day are asked for together with the
    // open, so this screen's row in the day bar can be coloured.
    if (mode == PLAYBACK_MODE_TIME) {
        int row = m_channelList.GetNextItem(-1, LVNI_SELECTED);
        if (row >= 0) {
            channel = static_cast<int>(m_channelList.GetItemData(row));
            int32_t day = LocalMidnight(m_calendar.GetDate());
            QueryDay(s, channel, day);
            PostRecord(WM_PLAYBACK_OPEN,
                       new (std::nothrow) PlaybackOpen{PLAYBACK_MODE_TIME, s, channel, day, {}}, 0);
        }
    } else {
        int row = m_fileList.GetNextItem(-1, LVNI_SELECTED);
        // In file mode the channel is parsed from the file name. With no row selected, m_noName is
        // used instead.
        const QString& name = row >= 0 ? FileRowName(row) : m_noName;
        if (!name.isEmpty() && ChannelFromFileName(reinterpret_cast<const char16_t*>(name.utf16()),
                                                   static_cast<int>(name.size()), &channel)) {
            // At most 255 UTF-16 units of the name are copied, and the braces zero the rest of
            // path.
            auto* open = new (std::nothrow) PlaybackOpen{PLAYBACK_MODE_FILE, s, 0, 0, {}};
            if (open != nullptr) {
                int length = std::min<int>(static_cast<int>(name.size()), 255);
                for (int i = 0; i < length; ++i)
                    open->path[i] = name.at(i).unicode();
            }
            PostRecord(WM_PLAYBACK_OPEN, open, 0);
        }
    }
    // The screen's frames and snapshots belong to this DVR's channel (also when nothing was posted).
    ScreenSlot& slot = g_playbackChannels[s];
    std::lock_guard<std::mutex> guard(slot.lock);
    // channel stays -1 when no row was chosen or the file name gave no channel. TakeSnapshot then
    // treats the screen as having nothing to save.
    slot.device = PlaybackDevice();
    slot.channel = channel;
}

// A row's item data is an index into m_fileNames, set by FillFileList. An index past the end gives
// m_noName.
const QString& CDlgPlayback::FileRowName(int row) const {
    uintptr_t index = m_fileList.GetItemData(row);
    return index < m_fileNames.size() ? m_fileNames[index] : m_noName;
}

// Rebuilds every column and row from scratch. The hour columns share m_nPosWidth equally; for
// example, 480 gives 20 pixels each, and any remainder of the division is dropped.
void CDlgPlayback::ResetDayBar() {
    m_dayBar.DeleteAllColumns();
    m_dayBar.DeleteAllItems();
    m_dayBar.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_SUBITEMIMAGES);
    m_dayBar.InsertColumn(0, QString(), LVCFMT_LEFT, kDayBarFirstColumnWidth);
    for (int h = 0; h < 24; ++h)
        m_dayBar.InsertColumn(h + 1, QString::number(h), LVCFMT_LEFT, m_nPosWidth / 24);
    // Each row's data is its screen index. FindItemByData looks that index up in ApplyDayRecords
    // and DayBarColour, so the rows are still found after sorting.
    for (int r = 0; r < PLAYBACK_SCREEN_COUNT; ++r) {
        int item = m_dayBar.InsertItem(r, QString::number(r + 1));
        m_dayBar.SetItemData(item, static_cast<uintptr_t>(r));
    }
}

// Column 0 is the label column, and hour h is column h + 1. A screen that has no row gives
// CLR_DEFAULT.
COLORREF CDlgPlayback::DayBarColour(int screen, int column) const {
    int row = m_dayBar.FindItemByData(static_cast<uintptr_t>(screen));
    return row < 0 ? CLR_DEFAULT : m_dayBar.GetItemBkColor(row, column);
}

// Returns the dialog to its opening state for the DVR that PlaybackDevice gives: today's date, one
// channel row per channel, an empty file list, begin 00:00:00 and end 23:59:59 today, and volume
// position 40. It then switches to time mode, queries the month and draws screen 0.
void CDlgPlayback::ResetControls() {
    m_calendar.SetDate(QDate::currentDate());
    while (m_channelList.GetColumnCount() > 0)
        m_channelList.DeleteColumn(0);
    m_channelList.DeleteAllItems();
    m_channelList.InsertColumn(0, QStringLiteral("ID"), LVCFMT_LEFT, kListColumnWidth);
    DVRDevice* device = PlaybackDevice();
    // A DVR without a channel array leaves the list with its column only.
    if (device != nullptr && device->channels) {
        int count = device->channelCount.load();
        for (int i = 0; i < count; ++i) {
            int item = m_channelList.InsertItem(i, QString::fromUtf16(device->channels[i].name));
            m_channelList.SetItemData(item, static_cast<uintptr_t>(i));
        }
    }
    while (m_fileList.GetColumnCount() > 0)
        m_fileList.DeleteColumn(0);
    m_fileList.DeleteAllItems();
    // The names are cleared together with the rows, so no row keeps an index into an emptied
    // vector.
    m_fileNames.clear();
    m_fileList.InsertColumn(0, QStringLiteral("FILE"), LVCFMT_LEFT, kListColumnWidth);
    m_comboChannel.SetCurSel(0);
    QDate today = QDate::currentDate();
    m_beginDate.SetDateTime(QDateTime(today, QTime(0, 0, 0)));
    m_beginTime.SetDateTime(QDateTime(today, QTime(0, 0, 0)));
    m_endDate.SetDateTime(QDateTime(today, QTime(23, 59, 59)));
    m_endTime.SetDateTime(QDateTime(today, QTime(23, 59, 59)));
    (void)m_btnMute.LoadBitmap(153);
    // Position 40 becomes (40 - 50) * 100 = -1000 in the slider handlers. m_view keeps its own
    // copy of the position.
    m_sliderVolume.SetRange(50);
    m_sliderVolume.SetPageSize(5);
    m_sliderVolume.SetPos(40);
    m_view.m_nVolumePos.store(40);
    m_sliderPos.SetRange(POSITION_SLIDER_MAX);
    m_sliderPos.SetPageSize(100);
    ResetDayBar();
    SetMode(PLAYBACK_MODE_TIME);
    QueryMonth();
    UpdateButtons(0);
    UpdateTimeText(0);
}

// Rebuilds the file list from the DVR's current search result. With no DVR or no result, the list
// stays empty.
void CDlgPlayback::FillFileList() {
    m_fileList.DeleteAllItems();
    m_fileNames.clear();
    DVRDevice* device = PlaybackDevice();
    if (device == nullptr)
        return;
    // The rows copy the names: the DVR's list may be replaced by the next search at any time.
    std::shared_ptr<std::vector<RemoteFileNode>> files = device->lists.remoteFiles.Current();
    if (!files)
        return;
    m_fileList.LockWindowUpdate();
    for (const RemoteFileNode& node : *files) {
        int length = 0;
        // A name fills at most 256 units and need not end in a zero.
        while (length < 256 && node.name[length] != 0)
            ++length;
        m_fileNames.push_back(QString::fromUtf16(node.name, length));
        int row = m_fileList.InsertItem(m_fileList.GetItemCount(), m_fileNames.back());
        // The row keeps the index of its name, so FileRowName finds the name even after the rows
        // are reordered.
        m_fileList.SetItemData(row, m_fileNames.size() - 1);
    }
    m_fileList.UnlockWindowUpdate();
}

void CDlgPlayback::ApplyDayRecords(DayRecordMap* map) {
    // A row outside the bar's 16 rows is dropped (the map is freed by the caller). The row is found by its
    // data word, so a sorted bar still colours the screen's own row.
    if (map->value1 < 0 || map->value1 >= PLAYBACK_SCREEN_COUNT)
        return;
    int row = m_dayBar.FindItemByData(static_cast<uintptr_t>(map->value1));
    if (row < 0)
        return;
    COLORREF hours[24];
    // DayBarColours fills one colour for each hour of the day.
    DayBarColours(*map, hours);
    m_dayBar.LockWindowUpdate();
    for (int h = 0; h < 24; ++h)
        m_dayBar.SetItemBkColor(row, h + 1, DAY_BAR_EMPTY);
    for (int h = 0; h < 24; ++h)
        m_dayBar.SetItemBkColor(row, h + 1, hours[h]);
    m_dayBar.UnlockWindowUpdate();
}

// Only the day-records notice carries a heap map in lParam. Every other code gives the guard a
// null pointer.
void CDlgPlayback::OnPlaybackData(int code, LPARAM lParam) {
    // The day map is the dialog's on every path.
    std::unique_ptr<DayRecordMap, void (*)(DayRecordMap*)> map(
        code == PLAYBACK_DATA_DAY_RECORDS ? reinterpret_cast<DayRecordMap*>(lParam) : nullptr,
        FreeDayRecordMap);
    // A state notice only says that a screen's slot changed, which the slot itself shows: also the stop
    // of the playbacks of a lost session, which leaves no DVR current.
    if (PlaybackDevice() == nullptr && code != PLAYBACK_DATA_STATE)
        return;
    switch (code) {
        case PLAYBACK_DATA_FILE_LIST:
            FillFileList();
            break;
        case PLAYBACK_DATA_MONTH_RECORDS:
            // The calendar takes three months of state. The months before and after are left at
            // zero, and lParam is the bit mask of the shown month, with bit n - 1 marking day n.
            if (m_dayState != nullptr) {
                m_dayState[0] = 0;
                m_dayState[1] = static_cast<MONTHDAYSTATE>(lParam);
                m_dayState[2] = 0;
                m_calendar.SetDayState(3, m_dayState);
            }
            break;
        case PLAYBACK_DATA_STATE: {
            // lParam packs the screen in its low 16 bits and the kind of change in the next 16.
            // Notices for other screens are skipped, since the controls show only the current
            // screen.
            int screen = static_cast<int>(lParam & 0xFFFF);
            int change = static_cast<int>((lParam >> 16) & 0xFFFF);
            if (screen != m_nCurScreen)
                break;
            if (change == PLAYBACK_CHANGE_STATE || change == PLAYBACK_CHANGE_BOTH)
                UpdateButtons(screen);
            if (change == PLAYBACK_CHANGE_POSITION || change == PLAYBACK_CHANGE_BOTH)
                UpdateTimeText(screen);
            break;
        }
        case PLAYBACK_DATA_DAY_RECORDS:
            if (map)
                ApplyDayRecords(map.get());
            break;
        default:
            break;
    }
}
