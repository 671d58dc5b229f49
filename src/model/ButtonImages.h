#pragma once

#include <QString>

#include <array>

/**
 * The twelve pictures of the cart and navigation buttons, described once. Each has a custom image setting (a local
 * file in custom theme 6, an address in theme 7) that the cart section of the project file saves under its tag, a
 * file of that name in each shipped theme folder "buttons/cartN", and the name its copy bears in the output folder.
 * The order is the order in which the cart section writes the custom images; the enum indexes every array below.
 */
enum class ButtonImage {
    ViewCart,
    Checkout,
    Submit,
    Delete,
    EmptyCart,
    ViewIndex,
    ViewAlbum,
    NextPage,
    PreviousPage,
    EventHome, // held and saved; no page shows a home button
    AddToCart,
    Change,
};

struct ButtonImageRow {
    ButtonImage image;
    const char* tag; // the custom image's element in the cart section
    const char* themeFile; // the picture in a theme folder
    const char* copyName; // its copy in the root of the output folder
};

inline constexpr std::array<ButtonImageRow, 12> kButtonImages { {
    { ButtonImage::ViewCart, "ButtonViewCartURL", "viewcartPic1.gif", "viewcartPic1.gif" },
    { ButtonImage::Checkout, "ButtonCheckoutURL", "CheckoutPic1.gif", "CheckoutPic1.gif" },
    { ButtonImage::Submit, "ButtonSubmitURL", "submitPic1.gif", "submitPic1.gif" },
    { ButtonImage::Delete, "ButtonDeleteURL", "DeletePic1.gif", "DeletePic1.gif" },
    { ButtonImage::EmptyCart, "ButtonEmptyCartURL", "EmptycartPic1.gif", "EmptycartPic1.gif" },
    { ButtonImage::ViewIndex, "ButtonViewIndexURL", "viewIndexPic1.gif", "viewIndexPic1.gif" },
    { ButtonImage::ViewAlbum, "ButtonViewAlbumURL", "viewAlbumPic1.gif", "viewAlbumPic1.gif" },
    { ButtonImage::NextPage, "ButtonNextPageURL", "NextpagePic1.gif", "NextpagePic1.gif" },
    { ButtonImage::PreviousPage, "ButtonPreviousPageURL", "previousPagePic1.gif", "previousPagePic1.gif" },
    { ButtonImage::EventHome, "ButtonEventHomeURL", "HomePic1.gif", "HomePic1.gif" },
    { ButtonImage::AddToCart, "ButtonAddToCartURL", "addToCartPic1.gif", "AddToCartPic1.gif" },
    { ButtonImage::Change, "ButtonChangeURL", "ChangePic1.gif", "ChangePic1.gif" },
} };

static_assert(
    [] {
        for (std::size_t i = 0; i < kButtonImages.size(); ++i) {
            if (std::size_t(kButtonImages[i].image) != i)
                return false;
        }
        return true;
    }(),
    "each row stands at its image's place");

/// The custom image settings of the twelve buttons, indexed by ButtonImage.
using ButtonImageUrls = std::array<QString, kButtonImages.size()>;

constexpr const ButtonImageRow& buttonImageRow(ButtonImage image)
{
    return kButtonImages[std::size_t(image)];
}
