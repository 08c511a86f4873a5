/*
 * Points the process-wide stores at files in a temporary folder while a test runs, and puts the
 * singletons back to a blank state before and after it.
 */
#include "CleanState.h"

#include "BreakPreferences.h"
#include "Config.h"
#include "ControllerRegistry.h"
#include "LocalInfoUtils.h"
#include "PlayerPreferences.h"
#include "Router.h"
#include "SealKeyStore.h"

CleanState::CleanState() {
    // Must come first, since it clears the very paths set below.
    reset();
    LocalInfoUtils::storePath = _dir.filePath(QStringLiteral("prefs.ini"));
    PlayerPreferences::storePath = _dir.filePath(QStringLiteral("player.ini"));
    BreakPreferences::storePath = _dir.filePath(QStringLiteral("reminder.ini"));
    SealKeyStore::instance().useKeychain = false;
    SealKeyStore::instance().keyFilePath = _dir.filePath(QStringLiteral("seal.key"));
}

CleanState::~CleanState() {
    // Runs before the member _dir is destroyed, so no store still points into the folder when it
    // is removed.
    reset();
}

QString CleanState::filePath(const QString& name) const {
    return _dir.filePath(name);
}

void CleanState::reset() {
    Router::instance().reset();
    ControllerRegistry::instance().clear();
    Config::instance() = Config();
    LocalInfoUtils::storePath.clear();
    PlayerPreferences::storePath.clear();
    BreakPreferences::storePath.clear();
    // Restores the keychain setting that the constructor turned off.
    SealKeyStore& keys = SealKeyStore::instance();
    keys.forget();
    keys.keyFilePath.clear();
    keys.useKeychain = true;
}
