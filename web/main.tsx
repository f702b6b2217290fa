import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { App } from './frame/app';
import { appDefaultTheme, ThemeProvider, themeStorageKey } from './frame/theme';
import { SIGN_IN_PATH } from './sync/token-handoff';
import { TokenScreen } from './sync/token-screen';
import './assets/app.css';

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    {window.location.pathname === SIGN_IN_PATH ? (
      <ThemeProvider defaultTheme={appDefaultTheme} storageKey={themeStorageKey}>
        <TokenScreen />
      </ThemeProvider>
    ) : (
      <App />
    )}
  </StrictMode>,
);
