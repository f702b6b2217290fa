import { memo, useId, useRef, useState } from 'react';
import { Trash2Icon } from 'lucide-react';
import {
  AlertDialog,
  AlertDialogAction,
  AlertDialogCancel,
  AlertDialogContent,
  AlertDialogDescription,
  AlertDialogFooter,
  AlertDialogHeader,
  AlertDialogTitle,
} from '../../controls/alert-dialog';
import { Button } from '../../controls/button';
import { firstControlOfPage, keepFocusOnAControl } from '../../controls/focus-fallback';
import { frameTexts } from '../frame-texts';
import { successOnceSaved } from '../toast';

function ClearLibraryButtonView({ count, onClear, whenSaved }: { count: number; onClear(): void; whenSaved(): Promise<boolean> }) {
  const [open, setOpen] = useState(false);
  // The dialog's root is set up at its first opening, so that it is no part of the start's first
  // frame. The button stays the same element throughout, and focus comes back to it.
  const [asked, setAsked] = useState(false);
  const button = useRef<HTMLButtonElement>(null);
  const dialogId = useId();
  return (
    <>
      <Button
        ref={button}
        variant="ghost"
        size="sm"
        title={frameTexts.clearButtonTitle}
        disabled={count === 0}
        aria-haspopup="dialog"
        aria-expanded={open}
        aria-controls={open ? dialogId : undefined}
        data-popup-open={open ? '' : undefined}
        onClick={() => {
          setAsked(true);
          setOpen(true);
        }}
        className="w-full justify-start text-muted-foreground hover:text-foreground group-data-[collapsible=icon]:justify-center"
      >
        <Trash2Icon className="size-4" />
        <span className="group-data-[collapsible=icon]:hidden">{frameTexts.clearButton}</span>
      </Button>
      {asked && (
        <AlertDialog open={open} onOpenChange={setOpen}>
          <AlertDialogContent id={dialogId} finalFocus={button}>
            <AlertDialogHeader>
              <AlertDialogTitle>{frameTexts.clearTitle}</AlertDialogTitle>
              <AlertDialogDescription>{frameTexts.clearDescription(count)}</AlertDialogDescription>
            </AlertDialogHeader>
            <AlertDialogFooter>
              <AlertDialogCancel>{frameTexts.clearCancel}</AlertDialogCancel>
              <AlertDialogAction
                data-clear-all=""
                className="bg-destructive text-destructive-foreground hover:bg-destructive/90"
                onClick={() => {
                  onClear();
                  successOnceSaved(whenSaved, frameTexts.cleared);
                  setOpen(false);
                  // The emptied library disables this button: the focus goes on to the page.
                  keepFocusOnAControl(() => [firstControlOfPage(), document.querySelector<HTMLElement>('[data-sidebar="trigger"]')]);
                }}
              >
                {frameTexts.clearConfirm}
              </AlertDialogAction>
            </AlertDialogFooter>
          </AlertDialogContent>
        </AlertDialog>
      )}
    </>
  );
}

/** Drawn again only when the count changes: a rename or a move leaves it as it is. */
export const ClearLibraryButton = memo(ClearLibraryButtonView);
