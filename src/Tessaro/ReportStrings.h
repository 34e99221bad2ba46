// String-table identifiers of the report texts. The engine's texts call a
// component a feature and a file group a component.
#pragma once

constexpr unsigned IDS_REPORT_FEATURE_COUNT = 3000;
constexpr unsigned IDS_REPORT_COMPONENT_COUNT = 3001;
constexpr unsigned IDS_REPORT_FILE_COUNT = 3002;
constexpr unsigned IDS_REPORT_FEATURE = 3007;
constexpr unsigned IDS_REPORT_COMPONENT_REFS_TITLE = 3008;
constexpr unsigned IDS_REPORT_REFERENCE = 3009;
constexpr unsigned IDS_REPORT_COMPONENT = 3010;
constexpr unsigned IDS_REPORT_FEATURE_REFS_TITLE = 3011;
constexpr unsigned IDS_REPORT_FILES_SIZE = 3012;
constexpr unsigned IDS_REPORT_LIBRARY_SIZE = 3013;
constexpr unsigned IDS_REPORT_FILES_TITLE = 3014;
constexpr unsigned IDS_REPORT_FILE = 3015;
constexpr unsigned IDS_REPORT_FEATURES_TITLE = 3016;
constexpr unsigned IDS_REPORT_COMPONENTS_TITLE = 3017;
constexpr unsigned IDS_REPORT_SUMMARY_TITLE = 3018;
