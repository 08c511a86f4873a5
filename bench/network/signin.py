#!/usr/bin/env python3
"""The requests the app sends to sign a user in, in its order, on one kept connection (reopened whenever the back
end closes it, as the app's connection pool does): captcha get, captcha check, SMS code, SMS login, user record.
The puzzle's gap and the texted code come from the back end's dev endpoints, asked inside its namespace and not
timed. Prints the time of the timed requests in ms.

Usage: signin.py URL DEV_URL SERVER_NAMESPACE MOBILE
"""
import base64
import http.client
import json
import subprocess
import sys
import time
import urllib.parse

url, dev_url, server_ns, mobile = sys.argv[1:5]
address = urllib.parse.urlsplit(url)
connection = http.client.HTTPConnection(address.hostname, address.port, timeout=60)
spent = 0.0


def call(path, body=None, token=None):
    global connection, spent
    # As the app's connection pool asks for every request.
    headers = {"Content-Type": "application/json", "ak": "app731946258047e", "Connection": "Keep-Alive"}
    if token:
        headers["Authorization"] = "Bearer " + token
    data = None if body is None else json.dumps(body)
    began = time.monotonic()
    for attempt in range(2):
        try:
            connection.request("POST" if data else "GET", path, data, headers)
            answer = connection.getresponse()
            text = answer.read()
            break
        except (http.client.RemoteDisconnected, ConnectionError, http.client.CannotSendRequest):
            connection.close()
            connection = http.client.HTTPConnection(address.hostname, address.port, timeout=60)
    if answer.getheader("Connection", "").lower() == "close":
        connection.close()
        connection = http.client.HTTPConnection(address.hostname, address.port, timeout=60)
    spent += time.monotonic() - began
    return json.loads(text)


def dev(path):
    out = subprocess.run(["ip", "netns", "exec", server_ns, "curl", "-s", dev_url + path], capture_output=True,
                         text=True, check=True)
    return json.loads(out.stdout)["data"]


def aes(plain, key):
    out = subprocess.run(["openssl", "enc", "-aes-128-ecb", "-K", key.encode().hex(), "-nosalt"],
                         input=plain.encode(), capture_output=True, check=True).stdout
    return base64.b64encode(out).decode()


puzzle = call("/admin-api/system/captcha/get", {"captchaType": "blockPuzzle"})["repData"]
gap = dev("/dev/captcha-answer?token=" + puzzle["token"])["x"]
point = json.dumps({"x": gap + 1.5, "y": 5}, separators=(",", ":"))
check = call("/admin-api/system/captcha/check",
             {"pointJson": aes(point, puzzle["secretKey"]), "captchaType": "blockPuzzle", "token": puzzle["token"]})
assert check["repData"]["result"], check
verification = aes(puzzle["token"] + "---" + point, puzzle["secretKey"])
call("/app-api/user/member/auth/send-sms-code", {"mobile": mobile, "scene": 1})
code = dev("/dev/sms-code?mobile=" + mobile)
login = call("/app-api/user/member/auth/sms-login",
             {"mobile": mobile, "scene": 1, "code": code, "captchaVerification": verification})
assert login["code"] == 0, login
call("/app-api/user/member/get", token=login["data"]["accessToken"])
print(f"{spent * 1000:.0f}")
