#pragma once

#include <cstdint>
#include <span>

// Dialogs as data, like a resource script: each control has its numeric id,
// kind, text, and position and size in dialog units of the dialog's font. Code
// attaches behaviour to ids; TemplateDialog builds the Qt widgets.

constexpr int kNoId = -1;  // static controls nobody addresses

enum class ControlKind {
    Label,       // static text; a Label directly before an input control is its buddy
    ClickLabel,  // static text that reports clicks (the banner)
    Icon,        // the application icon
    GroupBox,
    HLine,
    VLine,
    Button,  // push button; the text may hold "\r\n" for a two-line caption
    DefaultButton,
    ImageButton,  // push button with a 16x16 image above its caption; `image` names it
    CheckBox,
    RadioButton,
    Edit,          // one line
    PasswordEdit,  // one line, characters masked
    LogEdit,       // multi-line, read-only, vertical scroll bar
    DropList,      // drop-down list without an edit field
    DropDownEdit,  // drop-down list with an edit field
    Tree,
    ListView,  // report-style list
    Progress,
};

// Style bits beyond the kind.
enum ControlStyle : unsigned {
    kStyleNone = 0,
    kSorted = 1u << 0,  // list kept sorted by text
    kHidden = 1u << 1,  // created invisible
    kBorder = 1u << 2,
    kCentred = 1u << 3,  // an edit's text centred
};

struct ControlTemplate {
    int id;
    ControlKind kind;
    const char* text;  // UTF-8; for lists the items separated by '\n'
    int x, y, width, height;
    unsigned style = kStyleNone;
    const char* image = nullptr;  // ImageButton: resource path of its image
};

struct DialogTemplate {
    int id;
    const char* caption;  // UTF-8; empty for child pages
    int width, height;    // dialog units
    std::span<const ControlTemplate> controls;
};
