/*
 * Finds the engine module on disk, resolves its entry point and calls it to make players. create()
 * goes through the replaceable creator, which by default ends in resolveCreate(); load() calls
 * resolveCreate() directly, so replacing the creator does not change its answer. authoritiesFile
 * is read each time the module makes a player, so a later change reaches only players made after
 * it.
 */
#include "PlayerFactory.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QLoggingCategory>

#include "VideoPlayer.h"

Q_LOGGING_CATEGORY(lcPlayerFactory, "tangliguo.player")

namespace {
using CreatePlayer = QObject* (*)(const char* authoritiesFile);

CreatePlayer resolveCreate() {
    // The module stays loaded for the life of the process; its handle is kept, not leaked.
    static QLibrary library;
    // The search runs once, on the first call, and its failure is kept too: after a null result,
    // later calls return null without looking at the disk again.
    static CreatePlayer create = [] {
        for (const QString& path : PlayerFactory::candidates()) {
            if (!QFileInfo::exists(path)) continue;
            library.setFileName(path);
            if (!library.load()) {
                qCWarning(lcPlayerFactory) << "player module not loaded:" << library.errorString();
                continue;
            }
            if (auto found = reinterpret_cast<CreatePlayer>(library.resolve("tlg_create_player")))
                return found;
            qCWarning(lcPlayerFactory) << "player module without an entry point:" << path;
        }
        qCWarning(lcPlayerFactory) << "no player module in" << PlayerFactory::candidates();
        return CreatePlayer{nullptr};
    }();
    return create;
}

VideoPlayer* createFromModule() {
    const CreatePlayer create = resolveCreate();
    if (!create) return nullptr;
    const QByteArray authorities = QFile::encodeName(PlayerFactory::authoritiesFile);
    QObject* made = create(authorities.constData());
    auto* player = qobject_cast<VideoPlayer*>(made);
    // The cast gives null when the object does not implement the VideoPlayer interface; nobody
    // else would receive that object, so it is deleted here.
    if (!player) delete made;
    return player;
}
}  // namespace

QString PlayerFactory::authoritiesFile;
std::function<VideoPlayer*()> PlayerFactory::creator = createFromModule;

VideoPlayer* PlayerFactory::create() {
    return creator ? creator() : nullptr;
}

bool PlayerFactory::load() {
    return resolveCreate() != nullptr;
}

QStringList PlayerFactory::candidates() {
    const QString appDir = QCoreApplication::applicationDirPath();
    const QString name = QStringLiteral("Tangliguo/Player/" TLG_PLAYER_MODULE_FILE);
    // Installed next to the app first, then, in developer builds, the build tree the app was built in.
    return {appDir + QStringLiteral("/qml/") + name,
#ifdef TLG_PLAYER_MODULE_BUILD_PATH
            QStringLiteral(TLG_PLAYER_MODULE_BUILD_PATH)
#endif
    };
}
