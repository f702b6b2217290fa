import type { ComponentProps } from 'react';
import { Popover as PopoverPrimitive } from '@base-ui/react/popover';
import { joinClassNames, type WithClassName } from './join-class-names';
import { floatingPopupMotion } from './popup-motion';

export const Popover = PopoverPrimitive.Root;
export const PopoverTrigger = PopoverPrimitive.Trigger;

export function PopoverAnchor(props: ComponentProps<'div'>) {
  return <div {...props} />;
}

type PositionerProps = Pick<PopoverPrimitive.Positioner.Props, 'side' | 'sideOffset' | 'align' | 'alignOffset' | 'anchor'>;

export function PopoverContent({
  className,
  side = 'bottom',
  sideOffset = 4,
  align = 'center',
  alignOffset = 0,
  anchor,
  ...props
}: WithClassName<PopoverPrimitive.Popup.Props> & PositionerProps) {
  return (
    <PopoverPrimitive.Portal>
      <PopoverPrimitive.Positioner
        side={side}
        sideOffset={sideOffset}
        align={align}
        alignOffset={alignOffset}
        anchor={anchor}
        className="isolate z-50"
      >
        <PopoverPrimitive.Popup
          className={joinClassNames(
            'z-50 w-72 rounded-xl border border-border bg-popover p-4 text-popover-foreground shadow-md outline-none',
            floatingPopupMotion,
            className,
          )}
          {...props}
        />
      </PopoverPrimitive.Positioner>
    </PopoverPrimitive.Portal>
  );
}

export function PopoverHeader({ className, ...props }: ComponentProps<'div'>) {
  return <div className={joinClassNames('mb-3 flex flex-col gap-1.5 text-center sm:text-left', className)} {...props} />;
}

export function PopoverTitle({ className, ...props }: WithClassName<PopoverPrimitive.Title.Props>) {
  return (
    <PopoverPrimitive.Title
      className={joinClassNames('text-sm font-semibold leading-none tracking-tight', className)}
      {...props}
    />
  );
}

export function PopoverDescription({ className, ...props }: WithClassName<PopoverPrimitive.Description.Props>) {
  return (
    <PopoverPrimitive.Description className={joinClassNames('text-sm text-muted-foreground', className)} {...props} />
  );
}
