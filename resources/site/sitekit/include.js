document.write("@TEXT@")
