# The steps make-guide-screenshots takes in the program, in order, with the picture each page gives.
# Sourced by make-guide-screenshots, which defines click, type_text, key, wait_for, otp and shot.

sign_up() {  # MOBILE SHOP KIND [PICTURE-PREFIX]: from the welcome screen to the home; with a prefix,
  # its pages are pictured (the grocery shop's, for the guide's first page)
  local pictures="${4:-}"
  [[ -n "$pictures" ]] && shot welcome
  click "Get Started"; click --role text; type_text "$1"
  [[ -n "$pictures" ]] && shot sign-in-number
  click "Send OTP"; wait_for "Enter OTP"; type_text "$(otp)"
  click "Enter your shop name"; type_text "$2"; click Continue
  click "$3"
  [[ -n "$pictures" ]] && shot business-type
  click "Get Started"; wait_for "New bill"
}
add_item() {  # NAME PRICE QUICK-CODE, from the Add Product form, back on the Items page
  click "e.g. Basmati Rice"; type_text "$1"
  click --in "Selling Price" --role text; type_text "$2"
  click --in "Quick Item Code" --role text; type_text "$3"
  click "Add Product" --role "push button"; wait_for "$1" --role "list item"
}

# ---- sign up the demo shop
sign_up 9876543210 "Sharma Kirana" "Kirana store" pictured

# ---- items
click Items --role "push button"; click "Add Item"
click "e.g. Basmati Rice"; type_text "Parle-G 100g"
click "Scan or type the code"; type_text 8901063010031
click --in "Selling Price" --role text; type_text 10
shot add-product
click --in "Quick Item Code" --role text; type_text 101
click "Add Product" --role "push button"; wait_for "Parle-G 100g" --role "list item"
click "Add Item"; add_item "Tata Salt 1kg" 28 102
click "Add Item"; add_item "Fortune Sunflower Oil 5L" 845 103
click "Add Item"; add_item "Aashirvaad Atta 10kg" 495 104
shot items

# ---- a cash bill
click "New bill"; type_text 101; key Return; type_text "3 102"; key Return
shot counter
key F12
shot checkout
click "Save bill"; wait_for "Bill INV"
wait_for "Sent to printer" --gone --timeout 30  # the toast covers the bill's number
shot bill-saved

# ---- a UPI bill
click "New bill"; type_text 102; key Return; key F12; click "Phone pay"
shot checkout-upi
click "Save bill"; wait_for "Bill INV"

# ---- a customer, a bill on credit and a part payment of it
click Customers --role "push button"; click "Add Customer"
click "Customer name"; type_text "Ramesh Patil"; click "10-digit mobile"; type_text 9822012345
click --in "Credit limit" --role text; type_text 2000
shot add-customer
click "Add customer" --role "push button"; wait_for "Ramesh Patil" --role "list item"
click "New bill"; type_text "2 101"; key Return; key F12; click "Pay later"
click "Find customer"; click "Ramesh Patil" --role "list item"
shot pay-later
click OK --role "push button"; click "Save bill"; wait_for "Bill INV"
click Customers --role "push button"; click "Ramesh Patil" --role "list item"
shot customer-dues
click "Collect payment"; click --in Amount --role text; key ctrl+a; type_text 5
shot collect-payment
click "Collect payment" --role "push button"; wait_for "₹5.00"

# ---- a supplier and a purchase
click Purchases --role "push button"; click Suppliers; click "Add Supplier"
click --in Name --role text; type_text "Gupta Traders"; click "Add supplier" --role "push button"
click Back --role "push button"; click "New purchase"
click "Type to find a product"; type_text Parle; key Down Return
click --role text --nth 4; key ctrl+a; type_text 24
click --role text --nth 5; key ctrl+a; type_text 8
shot purchase-entry
click "Save purchase" --role "push button"; wait_for "Purchase History"
shot purchases
click Inventory --role "push button"
shot inventory

# ---- reports and GST returns
click Reports --role "push button"
shot reports-sales
click "Day end" --role "push button"
shot reports-day-end
click GST --role "push button"
shot reports-gst
click GSTR-1 --role "push button"
shot reports-gstr1

# ---- printers, labels, the menu QR and its orders
click Printer --role "push button"
shot printers
click "Label Print" --role "push button"
shot labels
click "Digital menu" --role "push button"
shot digital-menu
click "QR orders" --role "push button"
shot qr-orders

# ---- settings
click Settings --role "push button"
shot settings
click "Staff users" --role label; click "Add user"
type_text 9822099999; click "Display name" --role text; type_text "Suresh"
click "Create user" --role "push button"; wait_for Replace --role "push button"
wait_for "Staff saved" --gone --timeout 30
shot staff-users
click Back --role "push button"
for page in "Backup:backup" "Active devices:active-devices" "Business setup:business-setup"; do
  click "${page%%:*}" --role label
  shot "${page#*:}"
  click Back --role "push button"
done

# ---- the README's counter: a fuller bill of the same shop, left unsaved
click "New bill"; type_text "2 101"; key Return; type_text 102; key Return; type_text 103; key Return
type_text "2 104"; key Return
shot readme-counter

# ---- a restaurant: a shop of its own, in a launch profile of its own
stop_program
start_program --profile restaurant
sign_up 9876500001 "Annapurna Bhojanalaya" Restaurant
click Items --role "push button"
for dish in "Paneer Tikka:220:201" "Masala Dosa:120:202" "Masala Chai:20:203" "Veg Biryani:180:204"; do
  IFS=: read -r name price code <<<"$dish"
  click "Add Item"; add_item "$name" "$price" "$code"
done
open_table() {  # NUMBER GUESTS DISH...: seats the guests and puts the dishes (a tap each) on the order
  local table="$1" guests="$2"; shift 2
  click "⋮" --role "push button" --nth "$table"; click "Open table" --role "push button"
  for ((g = 2; g < guests; g++)); do click "+" --role "push button" --in Guests; done
  click "Open table" --role "push button" --in "Open Table $table"
  click All --role "push button"
  local dish
  for dish in "$@"; do click "$dish" --role "list item"; done
}
click Tables --role "push button"
open_table 3 3 "Paneer Tikka" "Masala Dosa" "Masala Dosa" "Masala Chai"
shot table-order
click "Send KOT" --role "push button"; wait_for "Token 001"
click Back --role "push button"
open_table 5 4 "Veg Biryani" "Veg Biryani" "Masala Chai" "Masala Chai"
click "Send KOT" --role "push button"; wait_for "Token 002"
click Back --role "push button"
shot tables
click Kitchen --role "push button"; click START --role "push button"
shot kitchen
click Recipes --role "push button"
shot recipes
