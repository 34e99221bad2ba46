// The owner-drawing messages a parent reflects to a control object: each goes
// to the control's own DrawItem, MeasureItem, CompareItem or DeleteItem.
#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Messages.h"

namespace ownerdraw {

// TRUE when the message was one of them and went to control.
template <class Control>
BOOL Reflect(Control& control, UINT message, LPARAM lParam, LRESULT* result)
{
    switch (message) {
    case WM_DRAWITEM:
        control.DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        *result = TRUE;
        return TRUE;
    case WM_MEASUREITEM:
        if constexpr (requires { control.MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)); }) {
            control.MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
            *result = TRUE;
            return TRUE;
        }
        return FALSE;
    case WM_COMPAREITEM:
        if constexpr (requires { control.CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam)); }) {
            *result = control.CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
            return TRUE;
        }
        return FALSE;
    case WM_DELETEITEM:
        if constexpr (requires { control.DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam)); }) {
            control.DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam));
            *result = TRUE;
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace ownerdraw
