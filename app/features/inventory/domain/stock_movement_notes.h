// The notes the program writes on the stock movements it makes. They are stored as they stand, in
// English: a return finds the movements of its credit note by them, and the recipe poster its
// own; the stock history shows each in the screens' language (shownMovementNote).
#pragma once

#include <QStringView>

#include <array>

namespace morvane::movement_notes {

// Whole notes.
inline constexpr QStringView kSale = u"POS sale";
inline constexpr QStringView kRestock = u"Restock";
inline constexpr QStringView kCountCorrection = u"Physical stock correction";
inline constexpr QStringView kVoidRestored = u"Voided bill \u2014 stock restored";
inline constexpr QStringView kCheckoutInterrupted = u"Checkout interrupted \u2014 stock restored";
inline constexpr QStringView kEditReversed = u"Edited bill \u2014 previous sale reversed";
inline constexpr QStringView kExchangeNotSaved = u"Exchange not saved \u2014 stock restored";
inline constexpr QStringView kOpeningOnCreate = u"Opening stock on item create";
inline constexpr QStringView kStockSetOnItem = u"Stock set on item";
inline constexpr QStringView kOpeningFromImport = u"Opening stock from CSV import";
inline constexpr QStringView kStockSetFromImport = u"Stock set from CSV import";
inline constexpr QStringView kIngredientRecipe = u"Ingredient recipe";

inline constexpr std::array kWholeNotes = {
    kSale,
    kRestock,
    kCountCorrection,
    kVoidRestored,
    kCheckoutInterrupted,
    kEditReversed,
    kExchangeNotSaved,
    kOpeningOnCreate,
    kStockSetOnItem,
    kOpeningFromImport,
    kStockSetFromImport,
    kIngredientRecipe,
};

// The words a note begins with, before a name, a number or a reason.
inline constexpr QStringView kIngredientFor = u"Ingredient for ";
inline constexpr QStringView kIngredientRestoredFor = u"Ingredient restored for ";
inline constexpr QStringView kIngredientReturnedFor = u"Ingredient returned for ";
inline constexpr QStringView kIngredientRecipeBatch = u"Ingredient recipe batch ";
inline constexpr QStringView kPreparationBatch = u"Preparation batch ";
inline constexpr QStringView kWastage = u"Wastage: ";
inline constexpr QStringView kReturn = u"RETURN ";

inline constexpr std::array kLeadingWords = {
    kIngredientFor,
    kIngredientRestoredFor,
    kIngredientReturnedFor,
    kIngredientRecipeBatch,
    kPreparationBatch,
    kWastage,
    kReturn,
};

}  // namespace morvane::movement_notes
