/*
 * Drives the process-wide Router and ControllerRegistry together. A route's factory puts a
 * controller into the registry under the route's id, and PageLogic writes its lifecycle calls into
 * a log that the tests compare as one sequence. Both singletons outlive a test, so the fixture
 * empties them before and after and pumps the event loop until deferred deletions are through. The
 * closing tests cover refresh by view id and the delayed delivery of EventManager.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QSignalSpy>

#include "Controller.h"
#include "ControllerRegistry.h"
#include "EventManager.h"
#include "Router.h"
#include "TokenInvalidEvent.h"

namespace {

// Lives in the fixture and not in the controller, so that "close" can still be read after the
// page's controller has been deleted.
struct Lifecycle {
    QStringList calls;
};

class PageLogic : public Controller {
public:
    // The log is borrowed: it must outlive the controller, which writes to it up to onClose.
    explicit PageLogic(Lifecycle* log) : _log(log) {}
    void onInit() override {
        // Takes the key from the router, so the entry also proves that the new route's arguments
        // are in place before onInit runs. Pushing "/a" with key "one" logs "init:one"; without a
        // key it logs "init:".
        _log->calls << "init:" + Router::instance().arguments().value("key").toString();
    }
    void onReady() override { _log->calls << "ready"; }
    void onClose() override { _log->calls << "close"; }
    void onReturn(const QVariantMap& arguments, Return how) override {
        // The parentheses are needed because + binds tighter than ?:, and without them the key
        // would be joined to "return:" alone.
        _log->calls << (how == Return::Back ? "back:" : "return:") + arguments.value("key").toString();
    }

private:
    Lifecycle* _log;
};

// The registry looks controllers up by type, so the tests need distinct types even where nothing
// is overridden.
class OtherLogic : public Controller {};
class Global : public Controller {};

void drainDeferredDeletes() {
    // A removed controller is handed to deleteLater one turn after its page.
    QCoreApplication::processEvents();
    // processEvents alone does not deliver DeferredDelete events posted outside a running loop, so
    // they are sent explicitly, for all receivers. The pass before it lets the queued deleteLater
    // calls happen, and the pass after it handles what the destructors posted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

class ControllerToolkitTest : public ::testing::Test {
protected:
    void SetUp() override {
        Router::instance().reset();
        ControllerRegistry::instance().clear();
        drainDeferredDeletes();
        // The "/a" factory captures this to reach the log, so these routes are usable only while
        // this fixture object lives; each SetUp installs its own.
        Router::instance().setRoutes({
            {"/a", QUrl("qrc:/a.qml"),
             [this](int id) -> Controller* {
                 // The id ties the controller to its route, so it is removed with the page. A put
                 // without an id, as for Global below, makes a controller that stays.
                 return ControllerRegistry::instance().put<PageLogic>([this] { return new PageLogic(&log); },
                                                                      id);
             }},
            {"/b", QUrl("qrc:/b.qml"),
             [](int id) -> Controller* {
                 return ControllerRegistry::instance().put<OtherLogic>([] { return new OtherLogic; }, id);
             }},
        });
    }
    void TearDown() override {
        Router::instance().reset();
        ControllerRegistry::instance().clear();
        // Must finish while the log member still exists, since a PageLogic that closes writes to
        // it.
        drainDeferredDeletes();
    }
    Lifecycle log;
};

TEST_F(ControllerToolkitTest, RegisteringARegisteredTypeYieldsTheRegisteredOne) {
    auto& registry = ControllerRegistry::instance();
    int made = 0;
    Global* first = registry.put<Global>([&] {
        ++made;
        return new Global;
    });
    // The type is already registered, so this factory is not run and made stays at 1.
    Global* second = registry.put<Global>([&] {
        ++made;
        return new Global;
    });
    EXPECT_EQ(first, second);
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(registry.isRegistered<Global>());
    EXPECT_FALSE(registry.isRegistered<OtherLogic>());
}

TEST_F(ControllerToolkitTest, PageControllersDieWithTheirRouteAndPermanentOnesStay) {
    auto& registry = ControllerRegistry::instance();
    // QPointer turns null when its object is deleted, so the checks below can ask about a
    // controller that may be gone without touching freed memory.
    QPointer<Global> global = registry.put<Global>([] { return new Global; });
    ASSERT_TRUE(Router::instance().push("/a", {{"key", "one"}}));
    QPointer<PageLogic> page = registry.find<PageLogic>();
    ASSERT_TRUE(page);
    ASSERT_TRUE(Router::instance().push("/b"));
    QPointer<OtherLogic> other = registry.find<OtherLogic>();

    ASSERT_TRUE(Router::instance().back());
    drainDeferredDeletes();
    EXPECT_TRUE(other.isNull());
    EXPECT_FALSE(registry.isRegistered<OtherLogic>());
    EXPECT_TRUE(page);
    EXPECT_EQ(Router::instance().currentName(), "/a");

    // After back() "/b" is no longer on the stack, so this is a real replacement and the page of
    // "/a" goes.
    ASSERT_TRUE(Router::instance().replace("/b"));
    drainDeferredDeletes();
    EXPECT_TRUE(page.isNull());
    EXPECT_TRUE(global);
    // No "back:" entry appears although back() uncovered "/a": a plain back() does not call
    // onReturn, unlike backTo() further down.
    EXPECT_EQ(log.calls, (QStringList{"init:one", "close"}));
}

TEST_F(ControllerToolkitTest, ReplacingAPageWithItsOwnRouteMakesAFreshController) {
    ASSERT_TRUE(Router::instance().push("/a", {{"key", "first"}}));
    PageLogic* before = ControllerRegistry::instance().find<PageLogic>();
    // The controller belongs to the page, so the same route name still gets a new page. The events
    // are not drained between the two lookups: the old controller is not yet deleted, and the new
    // one cannot land on its address.
    ASSERT_TRUE(Router::instance().replace("/a", {{"key", "second"}}));
    PageLogic* after = ControllerRegistry::instance().find<PageLogic>();
    EXPECT_NE(before, after);
    EXPECT_EQ(log.calls, (QStringList{"init:first", "close", "init:second"}));
    EXPECT_EQ(Router::instance().arguments().value("key"), "second");
}

// Home → video → home by the video page's back control or logo: the home page below comes back, never a
// second one over the first; whatever was over it dies.
TEST_F(ControllerToolkitTest, OpeningARouteThatLiesBelowReturnsToIt) {
    auto& router = Router::instance();
    for (const bool byReplace : {true, false}) {
        // Drops what the reset at the end of the previous pass may have logged, such as the home
        // page's "close".
        log.calls.clear();
        ASSERT_TRUE(router.push("/a", {{"key", "home"}}));
        QPointer<PageLogic> home = ControllerRegistry::instance().find<PageLogic>();
        // Several rounds show that repeated trips neither grow the stack nor wear out the home
        // page.
        for (int round = 0; round < 3; ++round) {
            ASSERT_TRUE(router.push("/b"));
            QPointer<OtherLogic> over = ControllerRegistry::instance().find<OtherLogic>();
            // The spies start after push("/b"), so its own pushed signal is not counted.
            QSignalSpy popped(&router, &Router::popped);
            QSignalSpy pushed(&router, &Router::pushed);
            QSignalSpy replaced(&router, &Router::replaced);
            const QVariantMap arguments{{"key", QString("round%1").arg(round)}};
            ASSERT_TRUE(byReplace ? router.replace("/a", arguments) : router.push("/a", arguments));
            drainDeferredDeletes();
            EXPECT_EQ(router.stack().size(), 1u) << byReplace;
            EXPECT_EQ(popped.count(), 1);
            EXPECT_EQ(pushed.count() + replaced.count(), 0) << "no second page";
            EXPECT_TRUE(over.isNull()) << "the page over it died with its controller";
            EXPECT_EQ(ControllerRegistry::instance().find<PageLogic>(), home.data());
            EXPECT_EQ(router.arguments().value("key"), arguments.value("key"));
        }
        EXPECT_EQ(log.calls, (QStringList{"init:home", "return:round0", "return:round1", "return:round2"}));
        router.reset();
        drainDeferredDeletes();
    }
}

// The video page's back control: the page below hears that it was gone back to, and only then.
TEST_F(ControllerToolkitTest, GoingBackToARouteBelowTellsItsPageHowItCameBack) {
    auto& router = Router::instance();
    ASSERT_TRUE(router.push("/a", {{"key", "home"}}));
    ASSERT_TRUE(router.push("/b"));
    ASSERT_TRUE(router.backTo("/a"));
    EXPECT_EQ(router.stack().size(), 1u);
    ASSERT_TRUE(router.push("/b"));
    ASSERT_TRUE(router.replace("/a"));
    // Neither call passes arguments, so the keys are empty and just the prefix tells backTo from
    // replace.
    EXPECT_EQ(log.calls, (QStringList{"init:home", "back:", "return:"}));
    EXPECT_FALSE(router.backTo("/nowhere"));
}

// Signing out or the logo on the home page itself: its permanent controller keeps the same page.
TEST_F(ControllerToolkitTest, ReplacingAPageWhoseControllersOutliveItKeepsIt) {
    auto& router = Router::instance();
    // This factory ignores the route id and registers Global without one, so no controller would
    // die with the page and there is no reason to rebuild it.
    router.setRoutes({{"/home", QUrl("qrc:/home.qml"), [](int) -> Controller* {
                           return ControllerRegistry::instance().put<Global>([] { return new Global; });
                       }}});
    ASSERT_TRUE(router.push("/home"));
    const int id = router.current()->id;
    QSignalSpy replaced(&router, &Router::replaced);
    ASSERT_TRUE(router.replace("/home", {{"key", "again"}}));
    // The page is kept by changing the arguments in place: its id stays and no signal asks the
    // view to swap pages.
    EXPECT_EQ(replaced.count(), 0);
    EXPECT_EQ(router.current()->id, id);
    EXPECT_EQ(router.arguments().value("key"), "again");
}

TEST_F(ControllerToolkitTest, ReadyRunsOnceAfterTheFirstFrameOfItsOwnPage) {
    QSignalSpy pushed(&Router::instance(), &Router::pushed);
    ASSERT_TRUE(Router::instance().push("/a"));
    // The first argument of pushed is the route id, which the view hands back through pageShown.
    const int routeId = pushed.first().at(0).toInt();
    // An id that is not the current page's must not trigger onReady; the repeated call with the
    // right id must not trigger it again.
    Router::instance().pageShown(routeId + 100);
    Router::instance().pageShown(routeId);
    Router::instance().pageShown(routeId);
    EXPECT_EQ(log.calls, (QStringList{"init:", "ready"}));
}

TEST_F(ControllerToolkitTest, UnknownRoutesAndBackAtTheBottomChangeNothing) {
    EXPECT_FALSE(Router::instance().push("/nowhere"));
    ASSERT_TRUE(Router::instance().push("/a"));
    // The last page cannot be popped, so back() reports false and the stack keeps its one entry.
    EXPECT_FALSE(Router::instance().back());
    EXPECT_EQ(Router::instance().stack().size(), 1u);
}

TEST_F(ControllerToolkitTest, RefreshByViewIdReachesTheView) {
    Global c;
    QSignalSpy spy(&c, &Controller::refreshed);
    c.update({"home_view", "top_his_view"});
    // One refreshed signal goes out per view id, in the order given.
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(1).at(0).toString(), "top_his_view");
}

TEST(EventManagerTest, DeliversAfterTheFiringCodeReturnedAndOnlyToLiveListeners) {
    QStringList seen;
    auto alive = std::make_unique<QObject>();
    auto gone = std::make_unique<QObject>();
    EventManager::instance().listen<TokenInvalidEvent>(alive.get(),
                                                       [&](const TokenInvalidEvent&) { seen << "alive"; });
    EventManager::instance().listen<TokenInvalidEvent>(gone.get(),
                                                       [&](const TokenInvalidEvent&) { seen << "gone"; });
    EventManager::instance().fire(TokenInvalidEvent{});
    seen << "fired";
    // The listener dies between firing and delivery. fire() just queues the event, so "fired" is
    // noted first and the dead owner's callback is skipped.
    gone.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, (QStringList{"fired", "alive"}));
}

}  // namespace
