/*
 * Prepares a client's home folder from command-line options. ParsePlanArguments reads "--name
 * value" pairs into a ProgramFolderPlan and the home path, and PrepareProgramFolder then creates
 * the data folder and writes system.ini, data/tree.dat and data/view.dat from that plan. A file is
 * written only when nothing is at its path, and that includes a dangling symbolic link, so files
 * already there are left as they are. DVRs are numbered by their order in the plan, and views name
 * them by that index, which both the parser and WritePreparedViews check against the DVR count.
 */
#include "tools/homeprep/program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/base64.h"
#include "core/ini_file.h"
#include "core/tarvik_app.h"
#include "dvr/device_list_node.h"
#include "dvr/device_tree.h"
#include "dvr/dvr_protocol.h"
#include "ui/view_file.h"

// Returns 0 or -1. Any file already at path is removed first, so the text always starts from the
// client's own defaults.
int WritePreparedSystemIni(const QString& path, const ProgramFolderPlan& plan) {
    // The file starts as the client's first two starts leave it: the default text, then the upgrade to
    // the program's version (so the client finds nothing to upgrade and keeps every value below).
    QFile::remove(path);
    CTarvikApp app;
    app.InitSystemIni(path);
    app.InitSystemIni(path);
    // If the client's initialisation left no file behind, there is nothing to add the values to.
    if (!QFileInfo::exists(path))
        return -1;
    // Both credentials are stored as Base64 of their text, and the same encoded pair goes into the
    // SYSTEM and the USER section.
    const QString user = WideToBase64(plan.loginUser);
    const QString password = WideToBase64(plan.loginPassword);
    CIniFile ini(path);
    const std::vector<ProfileEntry> entries = {
        {"SYSTEM", "Destination", "0"},  // 0 is the local account and LAN discovery
        {"SYSTEM", "SystemUser", user},
        {"SYSTEM", "SystemPassword", password},
        {"SYSTEM", "Language", QString::number(plan.language)},
        {"USER", "RememberPassword", "1"},
        {"USER", "AutoLogin", "1"},
        {"USER", "Name", user},
        {"USER", "Password", password},
        {"USER", "ScreenNum", QString::number(plan.screenNum)},
    };
    // All entries are written in one call, and any nonzero result becomes -1.
    return ini.WriteStrings(entries) == 0 ? 0 : -1;
}

// Writes one DVR node per plan DVR. Its id is its index in plan.dvrs, which is the number a view's
// dvr field names, and every node gets parent id 0.
int WritePreparedTree(const QString& path, const ProgramFolderPlan& plan) {
    std::vector<DeviceTreeNode> records;
    records.reserve(plan.dvrs.size());
    for (size_t i = 0; i < plan.dvrs.size(); ++i) {
        const PreparedDvr& dvr = plan.dvrs[i];
        DeviceTreeNode node{};
        node.type = NODE_DVR;
        node.id = static_cast<int32_t>(i);
        node.parentId = 0;
        SetNodeText(node.name, dvr.name);
        SetNodeText(node.host, dvr.host);
        node.port = dvr.port;
        // The DVR login is stored as Base64 too, like the credentials in system.ini.
        SetNodeText(node.user, WideToBase64(dvr.user));
        SetNodeText(node.password, WideToBase64(dvr.password));
        records.push_back(node);
    }
    return WriteDeviceTreeFile(path, records);
}

// Starts from a cleared grid and places each view on its screen. It returns -1 for a screen, DVR
// index or channel out of range, or for a DVR and channel pair that is already placed. For
// example, "0=0:1" followed by "1=0:1" fails at the second view.
int WritePreparedViews(const QString& path, const ProgramFolderPlan& plan) {
    ViewEntry views[GRID_SCREENS];
    ClearViews(views);
    for (const PreparedView& view : plan.views) {
        if (view.screen < 0 || view.screen >= GRID_SCREENS || view.dvr < 0 ||
            view.dvr >= static_cast<int>(plan.dvrs.size()) || view.channel < 0)
            return -1;
        for (const ViewEntry& e : views) {
            if (e.deviceId == view.dvr && e.channel == view.channel)
                return -1;  // the client never shows one channel on two screens
        }
        views[view.screen] = ViewEntry{view.dvr, view.channel};
    }
    return SaveViewFile(path, views);
}

// Returns 0 or -1. mkpath also creates home itself if it is missing. written receives the names
// relative to home of the files written this time.
int PrepareProgramFolder(const QString& home, const ProgramFolderPlan& plan, QStringList* written) {
    const QString data = home + QStringLiteral("/data");
    if (!QDir().mkpath(data))
        return -1;
    struct File {
        QString name;
        QString path;
        int (*write)(const QString&, const ProgramFolderPlan&);
    };
    const File files[] = {
        {QStringLiteral("system.ini"), home + QStringLiteral("/system.ini"), &WritePreparedSystemIni},
        {QStringLiteral("data/tree.dat"), data + QStringLiteral("/tree.dat"), &WritePreparedTree},
        {QStringLiteral("data/view.dat"), data + QStringLiteral("/view.dat"), &WritePreparedViews},
    };
    for (const File& file : files) {
        // QFileInfo::exists follows links and reports false for a dangling one, so the isSymLink
        // check also keeps a broken link from being written through. Skipped files are not added
        // to written.
        if (QFileInfo::exists(file.path) || QFileInfo(file.path).isSymLink())
            continue;
        // The first failure stops the loop, and files written before it stay in place.
        if (file.write(file.path, plan) != 0)
            return -1;
        if (written != nullptr)
            written->append(file.name);
    }
    return 0;
}

namespace {

// Bounds are inclusive. Text that toInt cannot read, such as "", "x" or "9x", fails, and *value is
// then left unchanged.
bool ParseInt(const QString& text, int low, int high, int* value) {
    bool ok = false;
    int v = text.toInt(&ok);
    if (!ok || v < low || v > high)
        return false;
    *value = v;
    return true;
}

// "NAME:PASSWORD" (the password may hold further colons; no colon gives an empty password).
void SplitLogin(const QString& text, QString* user, QString* password) {
    // Only the first colon splits, so "admin:a:b" gives user "admin" and password "a:b".
    int colon = text.indexOf(QLatin1Char(':'));
    *user = colon < 0 ? text : text.left(colon);
    *password = colon < 0 ? QString() : text.mid(colon + 1);
}

bool ParseDvr(const QString& text, PreparedDvr* dvr) {
    // The login is the last part, after the third comma, so a password may hold commas.
    QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() < 3 || parts[0].isEmpty() || parts[1].isEmpty())
        return false;
    dvr->name = parts[0];
    dvr->host = parts[1];
    if (!ParseInt(parts[2], 1, 65535, &dvr->port))
        return false;
    if (parts.size() > 3)
        SplitLogin(parts.mid(3).join(QLatin1Char(',')), &dvr->user, &dvr->password);
    return true;
}

// Takes "SCREEN=DVR:CHANNEL". For "3=1:7", eq is 1 and colon is 3, giving screen 3, DVR 1 and
// channel 7. The DVR index is checked against the DVR count only later, in ParsePlanArguments,
// because a --view may come before its --dvr.
bool ParseView(const QString& text, PreparedView* view) {
    int eq = text.indexOf(QLatin1Char('='));
    int colon = text.indexOf(QLatin1Char(':'), eq + 1);
    return eq > 0 && colon > eq && ParseInt(text.left(eq), 0, GRID_SCREENS - 1, &view->screen) &&
           ParseInt(text.mid(eq + 1, colon - eq - 1), 0, 1 << 20, &view->dvr) &&
           ParseInt(text.mid(colon + 1), 0, MAX_LIST_CHANNELS - 1, &view->channel);
}

}  // namespace

// Returns 0 or -1, with *error set on failure. Every option takes exactly one value. A repeated
// --home, --login, --screens or --language keeps its last value, while --dvr and --view
// accumulate.
int ParsePlanArguments(const QStringList& arguments, ProgramFolderPlan* plan, QString* home, QString* error) {
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& option = arguments[i];
        // A last option with no value after it fails here, before any value is read.
        if (i + 1 >= arguments.size()) {
            *error = QStringLiteral("%1 needs a value").arg(option);
            return -1;
        }
        const QString& value = arguments[++i];
        bool ok = true;
        if (option == QLatin1String("--home")) {
            *home = value;
            ok = !value.isEmpty();
        } else if (option == QLatin1String("--login")) {
            SplitLogin(value, &plan->loginUser, &plan->loginPassword);
            ok = !plan->loginUser.isEmpty();
        } else if (option == QLatin1String("--dvr")) {
            PreparedDvr dvr;
            ok = ParseDvr(value, &dvr);
            if (ok)
                plan->dvrs.push_back(dvr);
        } else if (option == QLatin1String("--view")) {
            PreparedView view;
            ok = ParseView(value, &view);
            if (ok)
                plan->views.push_back(view);
        } else if (option == QLatin1String("--screens")) {
            ok = ParseInt(value, 1, GRID_SCREENS, &plan->screenNum);
        } else if (option == QLatin1String("--language")) {
            ok = ParseInt(value, 0, 2, &plan->language);
        } else {
            *error = QStringLiteral("unknown option %1").arg(option);
            return -1;
        }
        if (!ok) {
            *error = QStringLiteral("bad value for %1: %2").arg(option, value);
            return -1;
        }
    }
    if (home->isEmpty()) {
        *error = QStringLiteral("--home is required");
        return -1;
    }
    // This runs after all options are read, so the order of --dvr and --view on the command line
    // does not matter.
    for (const PreparedView& view : plan->views) {
        if (view.dvr >= static_cast<int>(plan->dvrs.size())) {
            *error = QStringLiteral("view of screen %1 names DVR %2, but only %3 are given")
                         .arg(view.screen)
                         .arg(view.dvr)
                         .arg(plan->dvrs.size());
            return -1;
        }
    }
    return 0;
}
