document.write("@js:TEXT@")
