import QtQuick
import QtQuick.Window
import QtTest
import Tangliguo.Core
import DialogTest

// The root view with its dialog dialogs, driven the way controllers drive it.
TestCase {
    id: test
    name: "DialogLayer"
    when: windowShown

    property var shell: null
    property var dialogs: null

    QtObject {
        id: reportLogic
        property string reportText
        function chooseReportReason(title) {}
        function submitReport() {}
    }

    function initTestCase() {
        const component = Qt.createComponent("qrc:/qt/qml/Tangliguo/Shell/Main.qml")
        verify(component.status === Component.Ready, component.errorString())
        shell = component.createObject(null)
        shell.visible = true
        dialogs = findChild(shell.contentItem, "dialogLayer")
        verify(dialogs !== null)
        Router.push("/a")
        waitForRendering(shell.contentItem)
    }

    function cleanupTestCase() {
        shell.destroy()
    }

    function cleanup() {
        DialogHost.closeAll()
        tryCompare(DialogHost, "depth", 0)
        tryCompare(dialogs.dialogs, "length", 0)
    }

    function topLoader() {
        const popup = dialogs.dialogs[dialogs.dialogs.length - 1]
        return popup.contentItem
    }

    function inputsOf(kind) {
        switch (kind) {
        case DialogHost.Captcha:
            return { page: Probe.captchaPage() }
        case DialogHost.UnlockConfirm:
        case DialogHost.CoinLock:
        case DialogHost.VipLock:
            return { price: 30, remaining: 4, wholeDrama: false, balance: 12 }
        case DialogHost.Report:
            return { logic: reportLogic, reasons: ["色情低俗", "其他"], dramaTitle: "某剧" }
        case DialogHost.Confirm:
            return { message: "确定退出登录吗？" }
        case DialogHost.BreakReminder:
            return { message: "已连续观看 90 分钟，起身活动一下，让眼睛歇一歇吧" }
        }
        return {}
    }

    // The visible parts of a dialog drawn beyond its box: none, or its content spills over the page.
    function outside(box) {
        const spilled = []
        function walk(item) {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (!child.visible || child.width <= 0 || child.height <= 0)
                    continue
                const at = child.mapToItem(box, 0, 0)
                if (at.x < -1 || at.y < -1 || at.x + child.width > box.width + 1 || at.y + child.height > box.height + 1)
                    spilled.push(child.objectName || String(child))
                walk(child)
            }
        }
        walk(box)
        return spilled
    }

    // Window coordinates of a design point: sizes are kept at any window size, so a negative x counts from
    // the right edge.
    function at(designX, designY) {
        return Qt.point(designX >= 0 ? designX : shell.width + designX, designY)
    }

    function click(designX, designY) {
        const p = at(designX, designY)
        mouseClick(shell.contentItem, p.x, p.y)
    }

    function test_every_kind_opens_its_view_with_its_inputs() {
        const kinds = Probe.kinds()
        compare(kinds.length, 10)
        for (const kind of kinds) {
            Probe.open(kind, inputsOf(kind), true)
            compare(DialogHost.depth, 1, "kind " + kind)
            const loader = topLoader()
            tryVerify(() => loader.status !== Loader.Loading)
            compare(loader.status, Loader.Ready, "kind " + kind)
            verify(loader.item !== null, "kind " + kind)
            verify(loader.item.width > 0 && loader.item.height > 0, "kind " + kind)
            waitForRendering(shell.contentItem)
            compare(outside(loader.item), [], "kind " + kind)
            DialogHost.close()
            tryCompare(DialogHost, "depth", 0)
        }
    }

    function test_a_lock_dialog_shows_what_it_was_given() {
        Probe.open(DialogHost.CoinLock, { price: 30, remaining: 4, wholeDrama: true, balance: 12 }, true)
        const dialog = topLoader().item
        tryVerify(() => dialog !== null)
        compare(dialog.price, 30)
        compare(dialog.wholeDrama, true)
        compare(dialog.balance, 12)
    }

    function test_a_click_outside_closes_only_a_dismissible_dialog() {
        Probe.open(DialogHost.Coin, {}, false)
        waitForRendering(shell.contentItem)
        click(100, 600)
        wait(50)
        compare(DialogHost.depth, 1, "a payment in progress stays")
        DialogHost.close()
        tryCompare(DialogHost, "depth", 0)

        Probe.open(DialogHost.Coin, {}, true)
        waitForRendering(shell.contentItem)
        click(100, 600)
        tryCompare(DialogHost, "depth", 0)
    }

    function test_a_dialog_over_a_dialog_closes_first() {
        Probe.open(DialogHost.Login, {}, true)
        Probe.open(DialogHost.Captcha, inputsOf(DialogHost.Captcha), false)
        compare(DialogHost.depth, 2)
        compare(dialogs.dialogs.length, 2)
        DialogHost.close()
        tryCompare(DialogHost, "depth", 1)
        tryCompare(dialogs.dialogs, "length", 1)
        compare(dialogs.dialogs[0].kind, DialogHost.Login)
    }

    function test_a_dialog_keeps_its_size_through_window_resizes() {
        const width = shell.width
        const height = shell.height
        for (const kind of [DialogHost.Report, DialogHost.CoinLock]) {
            Probe.open(kind, inputsOf(kind), true)
            const loader = topLoader()
            tryVerify(() => loader.status === Loader.Ready)
            const size = Qt.size(loader.item.width, loader.item.height)
            for (const h of [400, 900, height]) {
                shell.height = h
                waitForRendering(shell.contentItem)
            }
            compare(Qt.size(loader.item.width, loader.item.height), size, "kind " + kind)
            compare(outside(loader.item), [], "kind " + kind)
            DialogHost.close()
            tryCompare(DialogHost, "depth", 0)
        }
        shell.width = width
    }

    function test_the_caption_buttons_work_over_an_open_dialog() {
        Probe.open(DialogHost.Vip, {}, true)
        waitForRendering(shell.contentItem)
        // The maximise button: second of three 56 × 40 buttons at the top right of the design.
        click(-(56 + 28), 20)
        tryCompare(shell, "visibility", Window.Maximized)
        compare(DialogHost.depth, 1, "the press went to the button, not to the dimmed page")
        // The drag strip takes its press too instead of closing the dialog.
        click(900, 20)
        wait(50)
        compare(DialogHost.depth, 1)
        shell.showNormal()
        tryCompare(shell, "visibility", Window.Windowed)
    }

    function test_a_route_change_closes_every_dialog() {
        Probe.open(DialogHost.Login, {}, true)
        Probe.open(DialogHost.Confirm, inputsOf(DialogHost.Confirm), true)
        compare(DialogHost.depth, 2)
        Router.push("/b")
        tryCompare(DialogHost, "depth", 0)
        tryCompare(dialogs.dialogs, "length", 0)
        Router.back()
    }

    function test_confirm_answers_by_the_button_tapped() {
        const cases = [
            { tap: "okButton", answer: 1 },
            { tap: "cancelButton", answer: 0 },
            { tap: "", answer: 0 },
        ]
        for (const c of cases) {
            Probe.confirm("确定注销账号吗？")
            compare(Probe.answer, -1)
            const loader = topLoader()
            tryVerify(() => loader.item !== null)
            compare(findChild(loader.item, "confirmMessage").text, "确定注销账号吗？")
            waitForRendering(shell.contentItem)
            if (c.tap === "")
                DialogHost.close()
            else
                mouseClick(findChild(loader.item, c.tap))
            tryCompare(Probe, "answer", c.answer, 5000, c.tap)
            tryCompare(DialogHost, "depth", 0)
        }
    }

    // The viewer answers the break reminder: a click outside does not close it.
    function test_the_break_reminder_answers_by_the_button_tapped() {
        for (const c of [{ tap: "goOnButton", answer: 1 }, { tap: "restButton", answer: 0 }]) {
            Probe.askBreak("已连续观看 30 分钟，起身活动一下，让眼睛歇一歇吧")
            const loader = topLoader()
            tryVerify(() => loader.item !== null)
            compare(findChild(loader.item, "breakMessage").text, "已连续观看 30 分钟，起身活动一下，让眼睛歇一歇吧")
            waitForRendering(shell.contentItem)
            click(40, 40)
            compare(DialogHost.depth, 1)
            compare(Probe.answer, -1)
            mouseClick(findChild(loader.item, c.tap))
            tryCompare(Probe, "answer", c.answer, 5000, c.tap)
            tryCompare(DialogHost, "depth", 0)
        }
    }
}
