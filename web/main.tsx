import { StrictMode } from 'react';
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import { App } from './frame/app';
import { ThemeProvider, themeStorageKey } from './frame/theme';
import { SIGN_IN_PATH } from './sync/token-handoff';
import { TokenScreen } from './sync/token-screen';
import './assets/app.css';

const root = createRoot(document.getElementById('root')!);
// Rendered before the script ends, so the engine's first paint already holds the frame (in its
// theme) instead of an empty page painted first.
flushSync(() =>
  root.render(
    <StrictMode>
      {window.location.pathname === SIGN_IN_PATH ? (
        <ThemeProvider defaultTheme="dark" storageKey={themeStorageKey}>
          <TokenScreen />
        </ThemeProvider>
      ) : (
        <App />
      )}
    </StrictMode>,
  ),
);
