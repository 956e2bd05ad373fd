#include "updater/dlg_retry.h"

#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>

#include <algorithm>

#include "platform/ui/data_exchange.h"
#include "updater/updater_dialog_templates.h"
#include "updater/updater_texts.h"

CDlgRetry::CDlgRetry(int english, CWnd* pParent, std::vector<FoundProcess> found)
    : CDialog(&kRetryDialogTemplate, pParent), m_bEnglish(english), m_found(std::move(found)) {}

void CDlgRetry::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RETRY_ICON, m_icon);
}

BOOL CDlgRetry::OnInitDialog() {
    CDialog::OnInitDialog();
    ApplyTexts();
    SetInfoIcon();
    FitMessage();
    return TRUE;
}

namespace {

// A word wider than the label (a folder name longer than the screen allows) could not be wrapped and would
// be cut: it gets a zero-width space after each character, where word wrap may then break it.
QString BreakableText(const QString& text, const QFontMetrics& metrics, int width) {
    static const QRegularExpression words(QStringLiteral("[^\\s]+"));
    QString out;
    qsizetype done = 0;
    auto matches = words.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch word = matches.next();
        out += text.mid(done, word.capturedStart() - done);
        done = word.capturedEnd();
        if (metrics.horizontalAdvance(word.captured()) <= width) {
            out += word.captured();
            continue;
        }
        for (QChar c : word.captured())
            out += QString(c) + QChar(0x200B);
    }
    return out + text.mid(done);
}

}  // namespace

// The message names every client found, with its folder: the dialog grows until all of it shows, as wide
// as its longest line (up to most of the screen's width) and then as tall as the wrapped text needs. The
// buttons move with the growth, so the text never runs into them.
void CDlgRetry::FitMessage() {
    CWnd* text = GetDlgItem(IDC_RETRY_TEXT);
    auto* label = text != nullptr ? qobject_cast<QLabel*>(text->GetWidget()) : nullptr;
    QWidget* dialog = GetWidget();
    if (label == nullptr || dialog == nullptr)
        return;
    label->setWordWrap(true);
    const QFontMetrics metrics(label->font());
    int widest = 0;
    for (const QString& line : label->text().split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line) + metrics.averageCharWidth());
    const QScreen* screen = dialog->screen();
    const int room = screen != nullptr
                         ? screen->availableGeometry().width() * 9 / 10 - (dialog->width() - label->width())
                         : widest;
    const int width = std::max(label->width(), std::min(widest, room));
    label->setText(BreakableText(label->text(), metrics, width));
    const int height = std::max(label->height(), label->heightForWidth(width));
    const int dw = width - label->width(), dh = height - label->height();
    if (dw <= 0 && dh <= 0)
        return;
    label->resize(width, height);
    for (int id : {IDOK, IDCANCEL}) {
        if (CWnd* button = GetDlgItem(id))
            button->GetWidget()->move(button->GetWidget()->pos() + QPoint(dw, dh));
    }
    // The frame follows the program's size (a dialog's frame is fixed to what the program gives it).
    RECT frame{};
    GetWindowRect(&frame);
    MoveWindow(frame.left, frame.top, frame.right - frame.left + dw, frame.bottom - frame.top + dh, FALSE);
}

void CDlgRetry::ApplyTexts() {
    SetWindowText(UpdaterText(TEXT_RETRY_CAPTION, m_bEnglish));
    if (CWnd* text = GetDlgItem(IDC_RETRY_TEXT))
        text->SetWindowText(ClientsFoundMessage(m_found, m_bEnglish));
    if (CWnd* button = GetDlgItem(IDOK))
        button->SetWindowText(UpdaterText(TEXT_RETRY_CONTINUE, m_bEnglish));
    if (CWnd* button = GetDlgItem(IDCANCEL))
        button->SetWindowText(UpdaterText(TEXT_RETRY_EXIT, m_bEnglish));
}

void CDlgRetry::SetInfoIcon() {
    // The system's information icon.
    auto* label = qobject_cast<QLabel*>(m_icon.GetWidget());
    if (label == nullptr)
        return;
    QIcon icon = QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation);
    label->setPixmap(icon.pixmap(label->size()));
}
