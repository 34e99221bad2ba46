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
