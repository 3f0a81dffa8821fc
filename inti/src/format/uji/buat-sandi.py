#!/usr/bin/python3
# Saves boq-nomor.fods protected by the password "rahasia" as .xlsx, .xls
# and .ods, as a user does with "Simpan dengan kata sandi", so that the
# reader's refusal of a protected workbook is tested on real files. Run
# once by hand with the system Python (needs libreoffice-calc and
# python3-uno); the results are committed and the build never runs this.
import os, subprocess, tempfile, time
import uno
from com.sun.star.beans import NamedValue, PropertyValue

def sifat(**kw):
    hasil = []
    for k, v in kw.items():
        p = PropertyValue()
        p.Name, p.Value = k, v
        hasil.append(p)
    return tuple(hasil)

sini = os.path.dirname(os.path.abspath(__file__))
tmp = tempfile.mkdtemp()
kantor = subprocess.Popen(["soffice", "--headless", "--invisible", "--norestore",
                           "-env:UserInstallation=file://" + tmp + "/profil",
                           "--accept=socket,host=127.0.0.1,port=20937;urp;"])
try:
    pengurai = uno.getComponentContext().ServiceManager.createInstanceWithContext(
        "com.sun.star.bridge.UnoUrlResolver", uno.getComponentContext())
    for _ in range(120):
        try:
            ctx = pengurai.resolve("uno:socket,host=127.0.0.1,port=20937;urp;StarOffice.ComponentContext")
            break
        except Exception:
            time.sleep(0.5)
    desktop = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
    dok = desktop.loadComponentFromURL(uno.systemPathToFileUrl(sini + "/boq-nomor.fods"), "_blank", 0,
                                       sifat(Hidden=True))
    for ext, filter in (("xlsx", "Calc MS Excel 2007 XML"), ("xls", "MS Excel 97"), ("ods", "calc8")):
        # The OOXML filter encrypts only with the password handed over as
        # its encryption data; the other two take the plain password.
        sandi, jenis = NamedValue(), NamedValue()
        sandi.Name, sandi.Value = "OOXPassword", "rahasia"
        jenis.Name, jenis.Value = "CryptoType", "Standard"
        data = uno.Any("[]com.sun.star.beans.NamedValue", (sandi, jenis))
        opsi = sifat(FilterName=filter, Password="rahasia")
        if ext == "xlsx":
            opsi = sifat(FilterName=filter) + sifat(EncryptionData=data)
        uno.invoke(dok, "storeToURL", (uno.systemPathToFileUrl(sini + "/boq-sandi." + ext), opsi))
    dok.close(True)
    for kunci in os.listdir(sini):
        if kunci.startswith(".~lock."):
            os.remove(os.path.join(sini, kunci))
    try:
        desktop.terminate()
    except Exception:
        pass
finally:
    try:
        kantor.wait(timeout=30)
    except subprocess.TimeoutExpired:
        kantor.kill()
