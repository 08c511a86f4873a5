import QtQuick

// The router's pages, the topmost shown. The router decides what is on the stack; this makes the page of each
// entry, shows the top one and drops the ones taken off. Plain Qt Quick, so that the first frame needs no
// control library.
FocusScope {
    id: stack
    property var pages: []

    function push(page, properties) {
        const component = Qt.createComponent(page)
        if (component.status !== Component.Ready) {
            console.warn("cannot make page", page, component.errorString())
            return
        }
        const item = component.createObject(stack, Object.assign({ width: stack.width, height: stack.height }, properties))
        if (!item) {
            console.warn("cannot make page", page)
            return
        }
        item.anchors.fill = stack
        if (stack.pages.length > 0)
            stack.pages[stack.pages.length - 1].visible = false
        stack.pages = stack.pages.concat([item])
        item.focus = true
    }

    function replace(page, properties) {
        const old = stack.pages.length > 0 ? stack.pages[stack.pages.length - 1] : null
        stack.push(page, properties)
        if (old && stack.pages[stack.pages.length - 1] !== old)
            stack.drop(old)
    }

    function pop() {
        if (stack.pages.length < 2)
            return
        stack.drop(stack.pages[stack.pages.length - 1])
        const top = stack.pages[stack.pages.length - 1]
        top.visible = true
        top.focus = true
    }

    function drop(item) {
        stack.pages = stack.pages.filter(p => p !== item)
        item.parent = null
        item.destroy()
    }
}
