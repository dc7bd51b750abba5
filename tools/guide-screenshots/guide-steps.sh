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
for page in "Backup:backup" "Staff users:staff-users" "Active devices:active-devices" "Business setup:business-setup"; do
  click "${page%%:*}" --role label
  shot "${page#*:}"
  click Back --role "push button"
done
