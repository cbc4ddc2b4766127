#pragma once

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QString>
#include <QTreeWidget>
#include <QWidget>
#include <memory>
#include <string>
#include <type_traits>

#include "app/DialogUnits.h"
#include "app/PageFramework.h"
#include "app/PageWindow.h"
#include "params/DtuParams.h"
#include "platform/CodePage.h"
#include "platform/FixedText.h"

// A block field as UTF-8 text, read through the device code page.
template <size_t N>
QString FieldUtf8(const char (&field)[N]) {
    return QString::fromStdString(DeviceToUtf8(FieldText(field)));
}

// Puts UTF-8 text into a block field in the device code page.
template <size_t N>
void SetField(char (&field)[N], const QString& text) {
    StoreUtf8InField(text.toStdString(), field, N);
}

// The part of the main window the pages need: the "参数组列表" frame, the
// "选项" box and the tree inside it, laid out as the main window lays them out.
struct PageHost {
    QWidget window;
    QGroupBox* frame = nullptr;
    QGroupBox* options = nullptr;
    QTreeWidget* tree = nullptr;
    PageFramework pages;  // after the window: gone before the pages are

    // Positions and sizes of the main window's dialog, in its dialog units.
    PageHost() {
        window.setFont(DialogFont());
        const DialogUnits units = DialogUnitsFor(window.font());
        window.resize(units.X(597), units.Y(322));
        frame = new QGroupBox(QStringLiteral("参数组列表"), &window);
        frame->setGeometry(units.Rect(3, 42, 584, 173));
        options = new QGroupBox(QStringLiteral("选项"), &window);
        options->setGeometry(units.Rect(7, 55, 140, 156));
        tree = new QTreeWidget(options);
        tree->setHeaderHidden(true);
        tree->setGeometry(units.Rect(7, 10, 126, 142));
        pages.CreatePages(&window, tree, options);
    }

    QTreeWidgetItem* Item(const QString& label) const {
        const auto items = tree->findItems(label, Qt::MatchExactly | Qt::MatchRecursive);
        return items.isEmpty() ? nullptr : items.first();
    }

    // What a double-click on `label` does: select it, then run the handler.
    void DoubleClick(const QString& label) {
        tree->setCurrentItem(Item(label));
        pages.OnTreeDoubleClick();
    }

    // The page window of the page `Page` (the window itself where it is one).
    template <class Page>
    auto* Find() const {
        if constexpr (std::is_base_of_v<PageWindow, Page>) {
            return window.findChild<Page*>(QString(), Qt::FindDirectChildrenOnly);
        } else {
            for (auto* page : window.findChildren<PageWindow*>(QString(), Qt::FindDirectChildrenOnly))
                if (dynamic_cast<Page*>(page->Page())) return page;
            return static_cast<PageWindow*>(nullptr);
        }
    }
};

template <class T>
T* ById(QWidget* page, int id) {
    return page->findChild<T*>(QStringLiteral("ctl%1").arg(id));
}
