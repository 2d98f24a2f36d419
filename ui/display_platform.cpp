/*
 * Settles which platform plugin Qt will load and finds out beforehand whether it can start. The
 * list of candidates comes from the user's choice or from the displays in the environment; each
 * candidate is then tested in order, first for its plugin and then for its display. Faults travel
 * as texts, and an empty one means that the platform can start. The result goes into
 * QT_QPA_PLATFORM, so the preparation has to run before the application object is made. For a
 * platform that fails later all the same, the guard installs a message handler that replaces Qt's
 * abort with one line and status 1.
 */
#include "ui/display_platform.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QByteArrayList>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace transport {
namespace {

// This and the next text frame the fault lines. A fault between them carries no full stop, because
// the second text begins with one. The tests repeat both word for word.
const QString kCannotOpen = QStringLiteral("transport2x2: не удаётся открыть окно: ");
const QString kWithoutWindow =
    QStringLiteral(". Без окна задачи решают transport2x2 --solve и --solve-file");

// The folders Qt looks in for platform plugins, in its order.
QStringList PluginFolders(const QString& pluginPathOption) {
  QStringList folders;
  // The option replaces the variable and is not added to it: at most one of the two folders is
  // searched.
  if (!pluginPathOption.isEmpty()) {
    folders << pluginPathOption;
  } else if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM_PLUGIN_PATH")) {
    folders << qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
  }
  const QString platforms = QStringLiteral("/platforms");
  // The variable can name several roots: "/a:/b" gives "/a/platforms" and "/b/platforms". Unset,
  // it gives none.
  for (const QString& path :
       qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts)) {
    folders << path + platforms;
  }
  // These two folders must be found without an application object: one comes from QLibraryInfo,
  // the other from the link to the running program, resolved to its real folder.
  folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + platforms;
  // The application's own folder, which Qt adds once the application exists.
  folders << QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + platforms;
  return folders;
}

// The names of the platform plugins in those folders, from their metadata,
// which Qt reads without loading a plugin.
QStringList PluginKeys(const QStringList& folders) {
  QStringList keys;
  for (const QString& folder : folders) {
    const QDir dir(folder);
    // A folder that does not exist lists no files, so the paths need no check beforehand.
    for (const QString& file : dir.entryList(QDir::Files)) {
      const QJsonObject data = QPluginLoader(dir.filePath(file)).metaData();
      // A file that is no Qt plugin has no such metadata, and a plugin of another kind has another
      // interface name; both are passed over.
      if (!data.value(QStringLiteral("IID"))
               .toString()
               .contains(QStringLiteral("QPlatformIntegrationFactoryInterface"))) {
        continue;
      }
      const QJsonArray names =
          data.value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("Keys")).toArray();
      // One plugin can answer to several names. They are taken from the metadata and not from the
      // file's name: libqoffscreen.so is "offscreen".
      for (const auto& name : names) keys << name.toString();
    }
  }
  // The same plugin can lie in two of the folders. Sorting gives the list in MissingPlugin() a
  // fixed order.
  keys.removeDuplicates();
  keys.sort(Qt::CaseInsensitive);
  return keys;
}

// Ends in a space, since each use appends what to set.
const QString kDisplayRemedy = QStringLiteral(" — задайте в DISPLAY или -display ");

QString XServerFault(const QByteArray& display) {
  // Reached when the user asks for xcb and no display is set; the automatic choice takes xcb only
  // with a display.
  if (display.isEmpty()) {
    return QStringLiteral("X-сервер не задан — задайте DISPLAY или -display");
  }
  const QString name = QString::fromLocal8Bit(display);
  // libxcb writes a server's refusal ("Authorization required, ...") on
  // standard error itself; the fault below says it in the program's words.
  const int savedError = dup(STDERR_FILENO);
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  // Standard error is redirected only if its copy exists, since otherwise it could not be put
  // back, and the fault itself is to be printed there later.
  if (savedError >= 0 && null >= 0) dup2(null, STDERR_FILENO);
  xcb_connection_t* const connection = xcb_connect(display.constData(), nullptr);
  // xcb_connect() returns an object even when it fails, so the error is asked of that object, and
  // before xcb_disconnect() frees it.
  const int error = xcb_connection_has_error(connection);
  xcb_disconnect(connection);
  if (savedError >= 0 && null >= 0) dup2(savedError, STDERR_FILENO);
  if (null >= 0) close(null);
  if (savedError >= 0) close(savedError);
  switch (error) {
    case 0:
      return {};
    case XCB_CONN_CLOSED_PARSE_ERR:
      return QStringLiteral("имя X-сервера «%1» не читается").arg(name) + kDisplayRemedy +
             QStringLiteral("имя вроде :0");
    case XCB_CONN_CLOSED_INVALID_SCREEN:
      return QStringLiteral("на X-сервере «%1» нет такого экрана").arg(name) + kDisplayRemedy +
             QStringLiteral("имя вроде :0");
    // All other errors end here, so the text names both causes, no answer and no access, and a
    // remedy for each.
    default:
      return QStringLiteral("X-сервер «%1» не отвечает или не пускает к себе").arg(name) +
             kDisplayRemedy + QStringLiteral("работающий X-сервер, а в XAUTHORITY доступ к нему");
  }
}

// Connects to the compositor's socket as libwayland-client does.
QString CompositorFault(const QByteArray& display) {
  if (qEnvironmentVariableIsSet("WAYLAND_SOCKET")) return {};  // a connection handed over
  const QByteArray name = display.isEmpty() ? QByteArray("wayland-0") : display;
  const QString shown = QString::fromLocal8Bit(name);
  QByteArray path = name;
  // A name that starts with a slash is a full path already. Otherwise "wayland-0" in
  // "/run/user/1000" becomes "/run/user/1000/wayland-0".
  if (!name.startsWith('/')) {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty()) {
      return QStringLiteral("композитор Wayland «%1» не найти — не задан XDG_RUNTIME_DIR")
          .arg(shown);
    }
    path = runtime + '/' + name;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  bool answers = false;
  // Strictly less, to leave room for the closing zero, which the zeroed structure supplies. A
  // longer path cannot be connected to and counts as not answering.
  if (static_cast<std::size_t>(path.size()) < sizeof(address.sun_path)) {
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0) {
      // sockaddr_un is one of the forms of sockaddr that connect() takes.
      answers = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
      // An accepted connection is answer enough, so it is closed at once without a word of the
      // protocol.
      close(fd);
    }
  }
  if (answers) return {};
  return QStringLiteral(
             "композитор Wayland «%1» не отвечает — задайте в WAYLAND_DISPLAY работающий "
             "композитор")
      .arg(shown);
}

// Why the plugin of that name is not there, and where it comes from.
QString MissingPlugin(const QString& key, const QStringList& keys) {
  QString fault = QStringLiteral("модуля платформы Qt «%1» нет").arg(key);
  if (key.compare(QStringLiteral("xcb"), Qt::CaseInsensitive) == 0) {
    return fault + QStringLiteral(" — установите пакет qt6-qpa-plugins");
  }
  // Matches by prefix, so that "wayland-egl" leads to the same package.
  if (key.startsWith(QStringLiteral("wayland"), Qt::CaseInsensitive)) {
    return fault + QStringLiteral(" — установите пакет qt6-wayland");
  }
  if (keys.isEmpty()) return fault + QStringLiteral(" (нет ни одного)");
  // arg() applies to this literal alone, so a percent sign in the plugin's name above is not taken
  // for a marker.
  return fault + QStringLiteral(" (есть: %1) — задайте в -platform или QT_QPA_PLATFORM один из них")
                     .arg(keys.join(QStringLiteral(", ")));
}

// The fault of one platform (its name with any options), empty where it can start.
QString PlatformFault(const QByteArray& platform, const TDisplays& displays,
                      const TPlatformProbes& probes) {
  // "offscreen:configfile=screens.json" is looked up as "offscreen".
  const QString key = QString::fromLocal8Bit(platform.split(':').first());
  // The plugin comes first: without it the state of the display does not matter.
  if (!probes.pluginKeys.contains(key, Qt::CaseInsensitive)) {
    return MissingPlugin(key, probes.pluginKeys);
  }
  if (key.compare(QStringLiteral("xcb"), Qt::CaseInsensitive) == 0) {
    return probes.xServer(displays.x11);
  }
  if (key.startsWith(QStringLiteral("wayland"), Qt::CaseInsensitive)) {
    return probes.compositor(displays.wayland);
  }
  return {};  // offscreen, vnc, eglfs, ...: only Qt knows more
}

// A message handler is a plain function without an object, so the handler to pass messages on to
// is kept here. There is room for one, so at most one guard may live at a time.
QtMessageHandler previousHandler = nullptr;

void PlatformStartHandler(QtMsgType type, const QMessageLogContext& context,
                          const QString& message) {
  if (type != QtFatalMsg) {
    if (previousHandler != nullptr) previousHandler(type, context, message);
    return;
  }
  QByteArrayList names;
  // The variable holds what PrepareDisplayPlatform() chose: "xcb;wayland" is shown as "xcb,
  // wayland", with any plugin options cut off.
  for (const QByteArray& platform : qgetenv("QT_QPA_PLATFORM").split(';')) {
    names << platform.split(':').first();
  }
  QString line = kCannotOpen + QStringLiteral("платформа Qt «%1» не запустилась")
                                   .arg(QString::fromLocal8Bit(names.join(", ")));
  // Qt's own words, but not where they only say that no plugin could start
  // and blame the installation.
  if (!message.contains(QStringLiteral("no Qt platform plugin could be initialized"))) {
    // Only the first line of the message, to keep the output to one line.
    line += QStringLiteral(" (Qt: %1)").arg(message.section(QLatin1Char('\n'), 0, 0));
  }
  line += QStringLiteral(" — задайте в -platform или QT_QPA_PLATFORM другую") + kWithoutWindow +
          QLatin1Char('\n');
  // _Exit() does not promise to write out buffered output, so both streams are flushed by hand.
  std::fflush(stdout);
  std::fputs(line.toLocal8Bit().constData(), stderr);
  std::fflush(stderr);
  // Qt would abort once this returns; its state is not one to clean up.
  std::_Exit(1);
}

}  // namespace

QByteArray DisplayPlatform(const QByteArray& chosen, const QByteArray& x11Display,
                           const QByteArray& waylandDisplay, bool waylandPluginInstalled) {
  // The user's choice is not filtered, even where its plugin is missing; the check that follows
  // reports that.
  if (!chosen.isEmpty()) return chosen;
  QByteArrayList plugins;
  // The order is the priority: xcb stands before wayland, and the check keeps that order.
  if (!x11Display.isEmpty()) plugins << "xcb";
  if (!waylandDisplay.isEmpty() && waylandPluginInstalled) plugins << "wayland";
  return plugins.join(';');
}

TPlatformProbes ThisMachine(const QString& pluginPathOption) {
  // The plugin names are collected now, but the two displays are passed as functions and contacted
  // only when a candidate needs them.
  return {PluginKeys(PluginFolders(pluginPathOption)), XServerFault, CompositorFault};
}

TPlatformCheck CheckDisplayPlatform(const TDisplays& displays, const TPlatformProbes& probes) {
  const QByteArray platform =
      DisplayPlatform(displays.chosen, displays.x11, displays.wayland,
                      probes.pluginKeys.contains(QStringLiteral("wayland"), Qt::CaseInsensitive));
  // Empty means that the user chose nothing and no X display is set. The Wayland display tells the
  // two remaining cases apart: not set either, or set without its plugin.
  if (platform.isEmpty()) {
    return {{},
            kCannotOpen +
                (displays.wayland.isEmpty()
                     ? QStringLiteral("не заданы ни DISPLAY, ни WAYLAND_DISPLAY — задайте DISPLAY "
                                      "или -display")
                     : QStringLiteral("на этом рабочем столе Wayland нет X-сервера, а ") +
                           MissingPlugin(QStringLiteral("wayland"), probes.pluginKeys)) +
                kWithoutWindow};
  }
  const QByteArrayList platforms = platform.split(';');
  QStringList faults;
  for (qsizetype i = 0; i < platforms.size(); ++i) {
    const QString fault = PlatformFault(platforms[i], displays, probes);
    // The faults of earlier candidates are dropped, and the later ones stay in the list unchecked:
    // "nosuchplatform;offscreen" gives "offscreen", while "xcb;wayland" with a working X server
    // stays whole.
    if (fault.isEmpty()) return {platforms.mid(i).join(';'), {}};
    faults << fault;
  }
  return {{}, kCannotOpen + faults.join(QStringLiteral("; ")) + kWithoutWindow};
}

bool PrepareDisplayPlatform(const QString& platformOption, const QString& displayOption,
                            const QString& pluginPathOption) {
  // Has to come before DISPLAY is read below, so that the check and Qt's plugin both see the
  // display from the option.
  if (!displayOption.isEmpty()) qputenv("DISPLAY", displayOption.toLocal8Bit());
  const TDisplays displays{
      platformOption.isEmpty() ? qgetenv("QT_QPA_PLATFORM") : platformOption.toLocal8Bit(),
      qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY")};
  const TPlatformCheck check = CheckDisplayPlatform(displays, ThisMachine(pluginPathOption));
  if (check.platform.isEmpty()) {
    std::fputs((check.fault + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
    return false;
  }
  return qputenv("QT_QPA_PLATFORM", check.platform);
}

TPlatformStartGuard::TPlatformStartGuard() {
  // Installing returns the handler that was active, which the destructor puts back.
  previousHandler = qInstallMessageHandler(PlatformStartHandler);
}

TPlatformStartGuard::~TPlatformStartGuard() { qInstallMessageHandler(previousHandler); }

}  // namespace transport
