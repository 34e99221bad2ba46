// Ids of the demo's windows, commands and resources (Demo.vnrc).
#pragma once

constexpr unsigned IDC_DEMO_LINKS = 100;
constexpr unsigned IDC_DEMO_PROPERTIES = 101;
constexpr unsigned IDC_DEMO_FOLDERS = 102;
constexpr unsigned IDC_DEMO_FEATURES = 103;
constexpr unsigned IDC_DEMO_ADD_FILES = 110;
constexpr unsigned IDC_DEMO_SELECT_ICON = 111;
constexpr unsigned IDC_DEMO_OPTIONS = 112;

constexpr unsigned IDD_DEMO_OPTIONS_PAGE = 200;
constexpr unsigned IDC_DEMO_TITLE = 201;

constexpr unsigned IDR_DEMO_MENU = 300;
constexpr unsigned IDC_DEMO_EXIT = 113;
constexpr unsigned IDC_DEMO_SHOW_FOLDERS = 120;
constexpr unsigned IDC_DEMO_SHOW_LINKS = 121;
constexpr unsigned IDC_DEMO_SHOW_RESIZING = 122;
constexpr unsigned IDC_DEMO_SHOW_PLACEABLE = 123;
constexpr unsigned IDC_DEMO_SHOW_WIZARD = 124;

constexpr unsigned IDD_DEMO_LINKS = 210;
constexpr unsigned IDC_DEMO_WEB_LINK = 211;
constexpr unsigned IDC_DEMO_HELP_LINK = 212;
constexpr unsigned IDD_DEMO_FOLDERS = 215;
constexpr unsigned IDC_DEMO_FOLDER_TREE = 216;
constexpr unsigned IDD_DEMO_RESIZING = 217;
constexpr unsigned IDD_DEMO_PLACEABLE = 218;
constexpr unsigned IDD_DEMO_WIZARD_WELCOME = 220;
constexpr unsigned IDD_DEMO_WIZARD_CHOICE = 221;
constexpr unsigned IDD_DEMO_WIZARD_DONE = 222;
constexpr unsigned IDS_DEMO_WIZARD_TITLE = 230;
constexpr unsigned IDS_DEMO_WIZARD_SUBTITLE = 231;

constexpr unsigned IDC_DEMO_SHOW_EXTENDED_TREE = 125;
constexpr unsigned IDC_DEMO_OPEN_DOCUMENT = 130;
constexpr unsigned IDC_DEMO_ADD_FILES_MODELESS = 131;
constexpr unsigned IDD_DEMO_EXTENDED_TREE = 223;
constexpr unsigned IDC_DEMO_EXTENDED_TREE = 224;
constexpr unsigned IDD_DEMO_ABOUT_PAGE = 225;
constexpr unsigned IDC_DEMO_FILE_PICKER = 226;
// The document template: its frame's title.
constexpr unsigned IDR_DEMO_DOCUMENT = 310;
