// Interface entry: runs once when the page's module script starts.
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "@xyflow/react/dist/style.css";
import "./shell/index.css";
import { opensOnHome, readHomeFirst } from "./projects/firstRead";
import { App } from "./shell/App";

// The longest the first picture waits for the home page's reads; past it the page draws as it is and
// fills in when the replies come.
const FIRST_READ_LIMIT_MS = 400;

// The web view's own menu (reload, inspect) has no place in the app; screens draw their own menus.
document.addEventListener("contextmenu", (event) => event.preventDefault());

const rootElement = document.getElementById("root");
if (!rootElement) throw new Error("The page has no root element");
const root = createRoot(rootElement);
const ready = opensOnHome(window.location.hash) ? readHomeFirst(FIRST_READ_LIMIT_MS) : Promise.resolve();
void ready.then(() =>
  root.render(
    <StrictMode>
      <App />
    </StrictMode>,
  ),
);
