# The steps make-guide-screenshots takes in the program, in order, with the picture each page gives.
# Sourced by make-guide-screenshots, which defines click, type_text, key, wait_for, otp and shot.

# ---- sign up the demo shop
shot welcome
click "Get Started"; click --role text; type_text 9876543210
shot sign-in-number
click "Send OTP"; wait_for "Enter OTP"; type_text "$(otp)"
click "Enter your shop name"; type_text "Sharma Kirana"; click Continue
click "Kirana store"
shot business-type
click "Get Started"; wait_for "New bill"

# ---- items
click Items --role "push button"; click "Add Item"
click "e.g. Basmati Rice"; type_text "Parle-G 100g"
click "Scan or type the code"; type_text 8901063010031
click --in "Selling Price" --role text; type_text 10
shot add-product
click --in "Quick Item Code" --role text; type_text 101
click "Add Product" --role "push button"; wait_for "Parle-G 100g" --role "list item"
click "Add Item"; click "e.g. Basmati Rice"; type_text "Tata Salt 1kg"
click --in "Selling Price" --role text; type_text 28
click --in "Quick Item Code" --role text; type_text 102
click "Add Product" --role "push button"; wait_for "Tata Salt 1kg" --role "list item"
shot items

# ---- a cash bill
click "New bill"; type_text 101; key Return; type_text "3 102"; key Return
shot counter
key F12
shot checkout
click "Save bill"; wait_for "Bill INV"
shot bill-saved
