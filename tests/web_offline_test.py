"""The page installs and plays offline: it names its manifest, icon and title; after a first visit
its service worker has kept every file, so with the server stopped the page still starts; and
where the browser has no service workers the page plays all the same."""

import tempfile
import unittest

from selenium.webdriver.common.by import By

import web_lib

KEPT = """
var done = arguments[arguments.length - 1];
navigator.serviceWorker.ready.then(function () {
  return caches.keys();
}).then(function (names) {
  return Promise.all(names.map(function (name) {
    return caches.open(name).then(function (cache) { return cache.keys(); });
  }));
}).then(function (lists) {
  done([].concat.apply([], lists).map(function (r) { return new URL(r.url).pathname; }));
}, function (error) { done(String(error)); });
"""
NO_SERVICE_WORKERS = "delete Navigator.prototype.serviceWorker;"


class OfflineTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        web_lib.require_prerequisites()

    def started(self, driver):
        return web_lib.wait_until(driver, lambda s: s["state"] == "failed" or s["steps"] > 30,
                                  60, "the game to start")

    def test_after_one_visit_the_page_starts_with_the_server_stopped(self):
        with tempfile.TemporaryDirectory(prefix="varnox-web-offline-") as tmp, \
                web_lib.chromium() as driver:
            web_lib.site(tmp)
            with web_lib.serve(tmp) as url:
                driver.get(url + "index.html")
                self.assertEqual(self.started(driver)["messages"], [])
                self.assertEqual(driver.title, "Varnox")
                head = {link.get_attribute("rel"): link.get_attribute("href")
                        for link in driver.find_elements(By.CSS_SELECTOR, "head link")}
                self.assertEqual(head["manifest"], url + "manifest.webmanifest")
                self.assertEqual(head["icon"], url + "icon-32.png")
                driver.set_script_timeout(30)
                kept = driver.execute_async_script(KEPT)
                self.assertEqual(sorted(kept), sorted("/" + name for name in web_lib.PAGE_FILES
                                                      if name != "service-worker.js"))
            # The server is gone: a reload, even with a replay's query, comes from the kept files.
            driver.get(url + "index.html?game=1")
            state = self.started(driver)
            self.assertEqual(state["state"], "running", state["messages"])
            self.assertEqual(state["messages"], [])

    def test_without_service_workers_the_page_plays(self):
        with tempfile.TemporaryDirectory(prefix="varnox-web-offline-") as tmp, \
                web_lib.serve(web_lib.site(tmp)) as url, web_lib.chromium() as driver:
            driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                   {"source": NO_SERVICE_WORKERS})
            driver.get(url + "index.html")
            state = self.started(driver)
            self.assertEqual(state["state"], "running", state["messages"])
            self.assertFalse(driver.execute_script("return 'serviceWorker' in navigator;"))


if __name__ == "__main__":
    unittest.main()
